#pragma once

#include <span>
#include <string>
#include <vector>

#include "calib/calibration_line.h"
#include "calib/calibration_point.h"

namespace pellum {

// Every reading carries the same uncertainty, 0.0001 degree.
inline constexpr double kPointSigma = 0.0001;

// Replaces points with one point per non-negative value (one per line, in the lines' order),
// pairing the reading with its line's two-theta, and hkls with each point's line's hkl
// ("3 1 1"). Returns the new count.
int BuildCalibrationPoints(std::span<const CalibrationLine> lines, std::span<const double> values,
                           std::vector<CalibrationPoint>& points, std::vector<std::string>& hkls);

}  // namespace pellum
