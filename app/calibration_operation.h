#pragma once

#include <string>
#include <vector>

#include "calib/calibration_coefficients.h"
#include "calib/calibration_point.h"
#include "calib/calibration_record.h"
#include "calib/calibration_reference.h"
#include "calib/fit.h"
#include "calib/fit_model.h"
#include "calib/fit_quality.h"
#include "calib/reading_offsets.h"
#include "chart/reference_marks.h"
#include "refs/reference_choice.h"

namespace pellum {

// The one calibration of both programs, from the readings of a reference's lines to the
// fitted calibration: the window and pellum-cli read the readings, ask their questions and
// show the outcome, and hold no calibration logic of their own.

// What is asked: the readings as typed, one text per line of the reference in its order
// (fewer when the last lines were not read; "-1", or any negative number, for a line not
// read), the model rule, and the largest offset of a reading from its line taken without a
// question. useFarReadings is the user's "Use anyway" to that question.
struct CalibrationRequest {
  std::vector<std::string> readings;
  ModelRule rule = ModelRule::ChiSquare;
  double maxOffset = kDefaultMaxOffset;
  bool useFarReadings = false;
};

enum class CalibrationVerdict {
  Calibrated,   // the fit and its quality are set
  NothingRead,  // every reading negative: the user leaves without a calibration
  Refused,      // why holds the warning: readings refused, or a fit that is no calibration
  FarReadings,  // why holds the question: readings further than maxOffset from their lines
};

// What came of it. With Calibrated: the seventeen report values (result), the rule's model
// and its coefficients, the points with each one's line's hkl, their quality, the reference
// as the record and the CIF name it (empty for the built-in table) and, for another
// reference, its lines as the calibration chart labels them.
struct CalibrationOutcome {
  CalibrationVerdict verdict = CalibrationVerdict::Refused;
  std::string why;
  FitResult result;
  ModelRule rule = ModelRule::ChiSquare;
  QuadraticTermTest quadraticTerm;
  bool straightLine = false;
  CalibrationCoefficients coefficients;
  std::vector<CalibrationPoint> points;
  std::vector<std::string> hkls;
  FitQuality quality;
  CalibrationReference reference;
  std::vector<ReferenceMark> marks;
};

// Checks the readings (RefuseReadings), asks about far ones unless useFarReadings, pairs the
// rest with their lines, fits them, chooses the model by the rule and refuses a fit whose
// coefficients are not all finite ("The readings do not determine a calibration.").
//   the built-in table, {"28.45", "47.31", "56.13", "69.14", "76.39", "88.04"}
//     -> Calibrated, six points "1 1 1" .. "4 2 2", the quadratic
//   {"150", "47.31"}                  -> Refused, "2 theta value must be below 100."
//   {"28.45", "47.31", "65.021"}      -> FarReadings, "Readings more than 1 degree ..."
CalibrationOutcome Calibrate(const Reference& reference, const CalibrationRequest& request);

// The calibration as a record, for Save Calibration and --calibration-out alike: its model,
// coefficients, covariance and points with their lines, and the reference when it was not
// the built-in table (its standard, cell and wavelength).
CalibrationRecord RecordOf(const CalibrationOutcome& outcome);

// The lines of a reference other than the built-in table, for the chart's labels; none for
// the table, whose six labels the chart knows.
std::vector<ReferenceMark> ReferenceMarksOf(const Reference& reference);

}  // namespace pellum
