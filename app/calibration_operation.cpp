/*
 * Turns a reference and the typed readings into a calibration outcome in stages: parse each
 * reading, refuse bad readings, stop with a question when readings lie far from their lines unless
 * the user accepted them, pair the rest into points, fit, choose the model by the rule and assess
 * its quality. Each early return sets a verdict and, except for NothingRead, its reason, so
 * callers act on the verdict. RecordOf and ReferenceMarksOf repackage a finished outcome or a
 * reference for saving and for the chart.
 */
#include "app/calibration_operation.h"

#include "calib/calibration_points.h"
#include "calib/entry_validation.h"
#include "calib/parse_decimal.h"
#include "refs/reference_readings.h"
#include "ui/user_texts.h"

namespace pellum {

CalibrationOutcome Calibrate(const Reference& reference, const CalibrationRequest& request) {
  CalibrationOutcome outcome;
  const std::vector<CalibrationLine> lines = CalibrationLinesOf(reference);
  // One value per line: a line after the last reading is not read.
  std::vector<double> values(lines.size(), -1.0);
  for (std::size_t i = 0; i < values.size() && i < request.readings.size(); ++i)
    values[i] = ParseDecimal(request.readings[i]);
  outcome.why = RefuseReadings(lines, request.readings, values);
  // The verdict is left at its default, Refused, so a non-empty why is the whole refusal.
  if (!outcome.why.empty())
    return outcome;
  if (const auto far = FindFarReadings(lines, values, request.maxOffset);
      !far.empty() && !request.useFarReadings) {
    outcome.verdict = CalibrationVerdict::FarReadings;
    outcome.why = DescribeFarReadings(lines, far, request.maxOffset);
    return outcome;
  }
  // A zero count means every reading was negative, so no points were made.
  if (BuildCalibrationPoints(lines, values, outcome.points, outcome.hkls) == 0) {
    outcome.verdict = CalibrationVerdict::NothingRead;
    return outcome;
  }
  outcome.result = FitCalibration(outcome.points).result;
  outcome.rule = request.rule;
  outcome.quadraticTerm = TestQuadraticTerm(outcome.points, outcome.result);
  outcome.straightLine =
      RuleChoosesStraightLine(request.rule, outcome.result, outcome.quadraticTerm);
  outcome.coefficients = ModelCoefficients(outcome.result, outcome.straightLine);
  // The fresh outcome's default verdict is Refused, which is what callers test.
  if (!IsCalibration(outcome.coefficients)) {
    // Nothing of a fit that is no calibration goes out with its refusal.
    CalibrationOutcome refused;
    refused.why = texts::kNoCalibration;
    return refused;
  }
  outcome.quality =
      AssessFit(outcome.points, outcome.hkls, outcome.coefficients, outcome.straightLine);
  outcome.reference = CalibrationReferenceOf(reference);
  outcome.marks = ReferenceMarksOf(reference);
  outcome.verdict = CalibrationVerdict::Calibrated;
  return outcome;
}

CalibrationRecord RecordOf(const CalibrationOutcome& outcome) {
  const FitQuality& q = outcome.quality;
  return {outcome.straightLine, outcome.coefficients, q.uncertaintiesDefined, q.covariance,
          outcome.points,       outcome.rule,         outcome.reference,      outcome.hkls};
}

std::vector<ReferenceMark> ReferenceMarksOf(const Reference& reference) {
  std::vector<ReferenceMark> marks;
  // A fixed form: the default chart labels the table's six lines itself and draws no marks.
  if (reference.IsBuiltInTable())
    return marks;
  for (const ReferenceLine& line : reference.lines)
    marks.push_back({line.twoTheta, line.intensity});
  return marks;
}

}  // namespace pellum
