#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "app/calibration_operation.h"
#include "calib/calibration_record.h"
#include "front/cli/cli_options.h"
#include "refs/reference_choice.h"

namespace pellum::cli {

// pellum-cli's calibration: the reference its options ask for, the readings of --two-theta
// given to the one calibration both programs make, or a record read and checked, and the
// calibration printed.

// The calibration one run applies: the outcome of the one calibration both programs make,
// or the same read from a record (then with no fit's report values).
struct RunCalibrationData : CalibrationOutcome {
  bool fitted = false;     // from readings: result holds the fit's seventeen values
  std::string recordPath;  // the record of --calibration, empty after a fit
};

// The reference the reference options ask for with --two-theta, the built-in table when none
// is given. False with error said for a reference that cannot be had or options that do not
// go with it. Its readings are counted against its lines when they are taken.
bool ChooseReferenceForReadings(const CliOptions& options, Reference& reference,
                                std::string& error);

// Fits the readings of --two-theta against reference's lines, one reading per line in its
// order, or reads the record of --calibration (which takes no reference option). Refuses,
// with the reason on err and false returned, more readings than lines, readings the
// calibration refuses, none at all, one further than --max-offset from its line (a batch
// job cannot be asked), a fit that is not a calibration, and a record that cannot be read,
// is not one, or does not pass CheckCalibrationRecord. Writes nothing.
bool ObtainCalibration(const CliOptions& options, const Reference& reference,
                       RunCalibrationData& data, std::ostream& err);

// "model" (and "rule" when not the report's), a1, a2, a3, delta, then the quality lines:
// residual per reflection, rms, max, su_a1..su_a3 when defined, "a3_significant yes|no T"
// when defined, range. Every value as the shortest text that reads back. The hkl is one
// field ("311") when every index has one digit, else "1 0 10".
void PrintCalibration(const RunCalibrationData& data, std::ostream& out);

}  // namespace pellum::cli
