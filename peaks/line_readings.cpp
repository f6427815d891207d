/*
 * Turns a LineSearch into the texts shown to the user: each line's reading or -1, its uncertainty,
 * a comma-joined list of readings, and sentences saying why a set was refused or a line was not
 * found. Fixed wording comes from texts::, and the numbers are written by AppendFixed with a set
 * number of decimals. RefusalText and FewLinesText both lean on NotFoundText, which explains only
 * width, faintness, empty-window and window-edge verdicts and otherwise gives an empty string.
 */
#include "peaks/line_readings.h"

#include <algorithm>
#include <cmath>

#include "calib/fixed_notation.h"
#include "calib/hkl_text.h"
#include "ui/user_texts.h"

namespace pellum {

// Any verdict but Found gives "-1", so every line still fills one field.
std::string ReadingText(const ReflectionSearch& reflection) {
  if (!reflection.Found()) {
    return "-1";
  }
  std::string text;
  AppendFixed(text, reflection.position, 4);
  return text;
}

std::string UncertaintyText(const ReflectionSearch& reflection) {
  // Rounds su up to the next ten-thousandth, never below 0.0001. The 1e-9 keeps an su already on a
  // step, such as 0.0003 stored as slightly over it, at 3 steps instead of 4. For example, 0.00023
  // becomes 0.0003, and 0 becomes 0.0001.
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

// An empty view for every verdict except the two blend ones.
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

// One field per line in the set's order, joined with no trailing comma, for example
// "28.4417,-1,47.3021".
std::string TwoThetaListText(const LineSearch& search) {
  std::string list;
  for (const ReflectionSearch& r : search.lines) {
    if (!list.empty())
      list += ',';
    list += ReadingText(r);
  }
  return list;
}

namespace {

// "1 1 0 at 8.0566"
std::string LineAt(const FinderLine& line, double position) {
  std::string text = HklText(line.h, line.k, line.l) + " at ";
  AppendFixed(text, position, 4);
  return text;
}

// ": " and why line k was not found, when that can be told.
void AppendWhy(std::string& text, const LineSearch& search, const LineSet& set, std::size_t k) {
  // Nothing is appended when NotFoundText has no reason to give.
  if (const std::string why = NotFoundText(search, set, k); !why.empty())
    text += ": " + why;
}

}  // namespace

std::string RefusalText(const LineSearch& search, const LineSet& set) {
  const SetCheck& check = search.check;
  std::string text;
  switch (check.refusal) {
    // No refusal leaves the text empty.
    case SetRefusal::None:
      break;
    case SetRefusal::OtherPhaseScale:
      text = std::string(texts::kOtherPhaseNear) + set.material + ": ";
      // The scale error as a per cent with its sign dropped: a scale of -0.0042 reads 0.4.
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
      // When the strongest line is among the missing, the text names it and why; otherwise it
      // gives how many lines the profile covers.
      if (!check.strongestFound) {
        text += std::string(texts::kNotTheStrongestOf) + set.material;
        AppendWhy(text, search, set, check.strongest);
      } else
        text += std::string(texts::kProfileCovers) + std::to_string(check.covered);
      break;
    case SetRefusal::NotStrongest:
      // check.strongest indexes set.lines, the same index search.lines uses.
      text = std::string(texts::kStrongestLineOf) + set.material + ", " +
             HklText(set.lines[check.strongest].h, set.lines[check.strongest].k,
                     set.lines[check.strongest].l) +
             std::string(texts::kNotFoundSuffix);
      AppendWhy(text, search, set, check.strongest);
      break;
    case SetRefusal::ChanceLines:
      text = std::string(texts::kOnlyTwoLines) + std::string(texts::kAmongPeaks) +
             std::to_string(check.otherPeaks) + std::string(texts::kOtherClearPeaks);
      break;
    case SetRefusal::StrongLinesMissing:
      text = std::string(texts::kStrongLinesFoundOf) + set.material + ": " +
             std::to_string(check.strongFound) + " of " + std::to_string(check.strongCovered) +
             std::string(texts::kInTheProfile);
      break;
  }
  return text;
}

std::string NotFoundText(const LineSearch& search, const LineSet& set, std::size_t k) {
  const ReflectionSearch& r = search.lines[k];
  const FinderLine& line = set.lines[k];
  std::string text;
  switch (r.verdict) {
    case PeakVerdict::ImplausibleWidth:
      // Below the window's narrowest allowed peak, the least width is quoted; any other
      // implausible width is only called unlike.
      if (r.fwhm < r.narrowest) {
        text = texts::kPeaksNarrowerThan;
        AppendFixed(text, r.narrowest, 4);
        text += texts::kLeastWidthAllowed;
      } else {
        // Wider than a peak may be, or than the others found.
        text = texts::kPeakWidthUnlike;
      }
      text += LineAt(line, r.position) + " is ";
      AppendFixed(text, r.fwhm, 4);
      text += texts::kIsWide;
      return text;
    case PeakVerdict::Faint:
      text = std::string(texts::kPeakFaint) + LineAt(line, r.position) + ", ";
      AppendFixed(text, r.snr, 1);
      text += texts::kTimesTheNoise;
      return text;
    case PeakVerdict::NoPeak:
    case PeakVerdict::AtWindowEdge:
      text = texts::kNoLineWithin;
      // The window's half-width and middle, to two decimals: a window from 27.84 to 29.04 reads
      // 0.60 around 28.44.
      AppendFixed(text, 0.5 * (r.windowHigh - r.windowLow), 2);
      text += texts::kDegreeOf;
      AppendFixed(text, 0.5 * (r.windowLow + r.windowHigh), 2);
      text += std::string(texts::kWhere) + HklText(line.h, line.k, line.l) +
              std::string(texts::kWhereLookedFor);
      return text;
    // Found, Shared, OffTheLine, blend and other verdicts give no text here.
    default:
      return text;
  }
}

std::string FewLinesText(const LineSearch& search, const LineSet& set) {
  // Empty when no searched line's window lies within the profile.
  return search.strongestCovered ? NotFoundText(search, set, *search.strongestCovered)
                                 : std::string();
}

std::string CaptionOf(std::string_view head, std::string_view material) {
  return std::string(head).append(material).append(texts::kMessageEnd);
}

}  // namespace pellum
