#include "front/cli/find_lines.h"

#include <array>
#include <charconv>
#include <cmath>

#include "app/profile_radiation.h"
#include "calib/fixed_notation.h"
#include "calib/hkl_text.h"
#include "front/cli/cli_calibration.h"
#include "front/cli/cli_run.h"
#include "front/cli/console_messages.h"
#include "front/cli/list_lines.h"
#include "peaks/line_readings.h"
#include "refs/radiation.h"
#include "ui/user_texts.h"

namespace pellum::cli {

// The height with one decimal, as counts are read; a profile in other units (1e-160 or
// 1e150 per count) gets six significant digits instead: "3.13934e+153".
void AppendHeight(std::string& line, double height) {
  if (height == 0.0 || (std::abs(height) >= 0.1 && std::abs(height) < 1e9)) {
    AppendFixed(line, height, 1);
    return;
  }
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), height,
                                    std::chars_format::scientific, 5);
  line.append(digits.data(), result.ptr);
}

namespace {

// What a profile of an instrument's format says of itself, on err, and the question when the
// wavelength it states is not the reference's.
void SayProfileSource(const std::string& profile, const CliOptions& options,
                      const Reference& reference, std::ostream& err) {
  const ProfileRadiation radiation = CheckProfileRadiation(profile, {options.block}, reference);
  if (!radiation.stated.empty())
    err << "pellum-cli: " << profile << ": " << radiation.stated << '\n';
  if (!radiation.question.empty())
    err << "pellum-cli: warning: " << profile << ": " << radiation.question << '\n';
}

// Finds reference's lines in the profile and prints the search in form; stores the readings
// in list. False, said on err with the path, when the profile cannot be read, holds fewer
// than two of the lines, or their set is refused.
bool SearchProfile(const std::string& profile, const CliOptions& options,
                   const Reference& reference, HklForm form, std::ostream& out, std::ostream& err,
                   std::string& list) {
  LineSet set;
  if (!LineSetFor(options, reference, set, err))
    return false;
  ConsoleMessages messages(out, err);
  SayProfileSource(profile, options, reference, err);
  LineSearch search;
  if (!FindLinesInProfile(profile, set, FinderOptionsOf(options), search, messages))
    return false;
  PrintLineSearch(search, set, out, form);
  const std::string material = reference.material;
  if (search.Refused()) {
    messages.ShowMessage(profile + ": " + RefusalText(search, set),
                         CaptionOf(texts::kNotLinesOf, material), MessageKind::Error);
    return false;
  }
  if (search.FoundCount() < 2) {
    const std::string why = FewLinesText(search, set);
    messages.ShowMessage(why.empty() ? profile : profile + ": " + why,
                         CaptionOf(texts::kTooFewLinesOf, material), MessageKind::Error);
    return false;
  }
  list = TwoThetaListText(search);
  return true;
}

}  // namespace

// The finder's options as --max-scale and --radiation-lines set them.
FinderOptions FinderOptionsOf(const CliOptions& o) {
  FinderOptions finder;
  finder.block = o.block;
  if (o.maxScalePercent) {
    finder.maxScale = *o.maxScalePercent / 100.0;
  }
  if (o.radiationLines == "ka1") {
    finder.radiationLines = RadiationLines::KAlpha1;
  } else if (o.radiationLines == "ka12") {
    finder.radiationLines = RadiationLines::KAlpha12;
  }
  return finder;
}

// The K-alpha2 beside a wavelength of the user's is not known: its doublets cannot be fitted.
bool CheckRadiationLines(const CliOptions& options, const LineSet& set, std::ostream& err) {
  if (options.radiationLines == "ka12" && !(set.kAlpha2Ratio > 0.0)) {
    err << "pellum-cli: --radiation-lines ka12 needs --radiation: the K-alpha2 beside a "
           "wavelength of your own is not known\n";
    return false;
  }
  return true;
}

bool LineSetFor(const CliOptions& options, const Reference& reference, LineSet& set,
                std::ostream& err) {
  std::string error;
  if (!LineSetOf(reference, set, error)) {
    err << "pellum-cli: " << error << '\n';
    return false;
  }
  return CheckRadiationLines(options, set, err);
}

// A found line's "POSITION HEIGHT FWHM SNR SU", or "not-found", with why when a blend was
// dropped ("not-found blend-wider").
void AppendPeak(std::string& line, const ReflectionSearch& r) {
  if (r.Found()) {
    AppendFixed(line, r.position, 4);
    line += ' ';
    AppendHeight(line, r.height);
    line += ' ';
    AppendFixed(line, r.fwhm, 4);
    line += ' ';
    AppendFixed(line, r.snr, 1);
    line += ' ' + UncertaintyText(r);
  } else {
    line += "not-found";
    if (const std::string_view blend = BlendText(r); !blend.empty())
      line.append(" ").append(blend);
  }
}

void PrintLineSearch(const LineSearch& search, const LineSet& set, std::ostream& out,
                     HklForm form) {
  for (std::size_t k = 0; k < search.lines.size(); ++k) {
    const FinderLine& l = set.lines[k];
    const std::string hkl = HklText(l.h, l.k, l.l);
    std::string line = "peak " + (form == HklForm::OneField ? HklLabel(hkl) : hkl) + ' ';
    AppendPeak(line, search.lines[k]);
    out << line << '\n';
  }
  out << "two-theta " << TwoThetaListText(search) << '\n';
  if (search.kAlpha2)
    out << "radiation-lines ka12\n";
}

int RunFindLines(const CliOptions& options, std::ostream& out, std::ostream& err) {
  // --find-silicon takes no reference option: its reference is the built-in table.
  const bool oneField = options.findSiliconProfile.has_value();
  const std::string& profile = oneField ? *options.findSiliconProfile : *options.findLinesProfile;
  Reference reference;
  std::string error;
  if (!ChooseReference(ReferenceRequestOf(options), reference, error)) {
    err << "pellum-cli: " << error << '\n';
    return kExitRefused;
  }
  std::string list;
  return SearchProfile(profile, options, reference, oneField ? HklForm::OneField : HklForm::Spaced,
                       out, err, list)
             ? kExitDone
             : kExitRefused;
}

bool ReadingsFromProfile(const CliOptions& options, const Reference& reference, std::ostream& out,
                         std::ostream& err, std::string& list) {
  // Shown as --find-lines shows it: the two take the same reference options.
  return SearchProfile(*options.twoThetaFromProfile, options, reference, HklForm::Spaced, out, err,
                       list);
}

}  // namespace pellum::cli
