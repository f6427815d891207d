#include "peaks/line_readings.h"

#include <algorithm>
#include <cmath>

#include "calib/fixed_notation.h"
#include "calib/hkl_text.h"
#include "ui/user_texts.h"

namespace pellum {

std::string ReadingText(const ReflectionSearch& reflection) {
  if (!reflection.Found()) {
    return "-1";
  }
  std::string text;
  AppendFixed(text, reflection.position, 4);
  return text;
}

std::string UncertaintyText(const ReflectionSearch& reflection) {
  const double tenThousandths = std::max(1.0, std::ceil(reflection.su * 1e4 - 1e-9));
  std::string text;
  AppendFixed(text, tenThousandths / 1e4, 4);
  return text;
}

std::string ReadingWithUncertaintyText(const ReflectionSearch& reflection) {
  if (!reflection.Found()) {
    return "-1";
  }
  return ReadingText(reflection) + " \xc2\xb1 " +
         UncertaintyText(reflection);  // plus-minus in UTF-8
}

std::string_view BlendText(const ReflectionSearch& reflection) {
  switch (reflection.verdict) {
    case PeakVerdict::BlendTaller:
      return texts::kBlendTaller;
    case PeakVerdict::BlendWider:
      return texts::kBlendWider;
    default:
      return {};
  }
}

std::string TwoThetaListText(const LineSearch& search) {
  std::string list;
  for (const ReflectionSearch& r : search.lines) {
    if (!list.empty())
      list += ',';
    list += ReadingText(r);
  }
  return list;
}

std::string RefusalText(const LineSearch& search, const LineSet& set) {
  const SetCheck& check = search.check;
  std::string text;
  switch (check.refusal) {
    case SetRefusal::None:
      break;
    case SetRefusal::OtherPhaseScale:
      text = std::string(texts::kOtherPhaseNear) + set.material + ": ";
      AppendFixed(text, 100.0 * std::abs(check.scale), 1);
      text += texts::kScaleSuffix;
      break;
    case SetRefusal::LookAlikeLines:
      text = std::string(texts::kLookAlikeLines) + check.extraHkl + " at ";
      AppendFixed(text, check.extraPosition, 2);
      text += std::string(texts::kWhere) + set.material + std::string(texts::kHasNone);
      break;
    case SetRefusal::TooFewLines:
      text = texts::kOnlyTwoLines;
      if (!check.strongestFound)
        text += std::string(texts::kNotTheStrongestOf) + set.material;
      else
        text += std::string(texts::kProfileCovers) + std::to_string(check.covered);
      break;
    case SetRefusal::NotStrongest:
      text = std::string(texts::kStrongestLineOf) + set.material + ", " +
             HklText(set.lines[check.strongest].h, set.lines[check.strongest].k,
                     set.lines[check.strongest].l) +
             std::string(texts::kNotFoundSuffix);
      break;
    case SetRefusal::StrongLinesMissing:
      text = std::string(texts::kStrongLinesFoundOf) + set.material + ": " +
             std::to_string(check.strongFound) + " of " + std::to_string(check.strongCovered) +
             std::string(texts::kInTheProfile);
      break;
  }
  return text;
}

std::string CaptionOf(std::string_view head, std::string_view material) {
  return std::string(head).append(material).append(texts::kMessageEnd);
}

}  // namespace pellum
