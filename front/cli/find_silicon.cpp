#include "front/cli/find_silicon.h"

#include <array>
#include <charconv>
#include <cmath>

#include "calib/fixed_notation.h"
#include "front/cli/cli_run.h"
#include "front/cli/find_lines.h"
#include "peaks/line_readings.h"

namespace pellum::cli {

FinderOptions FinderOptionsOf(const CliOptions& o) {
  FinderOptions finder;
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
  }
}

namespace {

bool SearchBuiltInTable(const std::string& profile, const CliOptions& options, std::ostream& out,
                        std::ostream& err, std::string& list) {
  Reference reference;
  std::string error;
  if (!ChooseReference(ReferenceRequest{}, reference, error)) {
    err << "pellum-cli: " << error << '\n';
    return false;
  }
  return SearchProfile(profile, options, reference, HklForm::OneField, out, err, list);
}

}  // namespace

int RunFindSilicon(const CliOptions& options, std::ostream& out, std::ostream& err) {
  std::string list;
  return SearchBuiltInTable(*options.findSiliconProfile, options, out, err, list) ? kExitDone
                                                                                  : kExitRefused;
}

bool ReadingsFromProfile(const CliOptions& options, std::ostream& out, std::ostream& err,
                         std::string& list) {
  return SearchBuiltInTable(*options.twoThetaFromProfile, options, out, err, list);
}

}  // namespace pellum::cli
