#include "refs/reference_readings.h"

#include "calib/fixed_notation.h"
#include "calib/hkl_text.h"

namespace pellum {

std::string HklText(const ReferenceLine& line) {
  return HklText(line.h, line.k, line.l);
}

CalibrationReference CalibrationReferenceOf(const Reference& reference) {
  return reference.named;
}

std::vector<std::string> ReferenceTitleLines(const CalibrationReference& reference) {
  // A fixed form: the report and the charts of the built-in table carry no title, as they
  // always have; every other reference is named.
  if (reference.IsBuiltInTable())
    return {};
  std::string radiation;
  if (!reference.radiationLine.empty()) {
    radiation = reference.radiationLine + " (";
    AppendFixed(radiation, reference.wavelength, 6);
    radiation += " \u00C5)";
  } else {
    AppendFixed(radiation, reference.wavelength, 6);
    radiation += " \u00C5";
  }
  return {reference.material.empty() ? reference.standard : reference.material, radiation};
}

std::string ReferenceTitle(const CalibrationReference& reference) {
  const std::vector<std::string> lines = ReferenceTitleLines(reference);
  return lines.empty() ? std::string() : lines[0] + ", " + lines[1];
}

std::vector<CalibrationLine> CalibrationLinesOf(const Reference& reference) {
  std::vector<CalibrationLine> lines;
  for (const ReferenceLine& line : reference.lines)
    lines.push_back({HklText(line), line.twoTheta});
  return lines;
}

}  // namespace pellum
