#include "calib/calibration_points.h"

namespace pellum {

int BuildCalibrationPoints(std::span<const CalibrationLine> lines, std::span<const double> values,
                           std::vector<CalibrationPoint>& points, std::vector<std::string>& hkls) {
  points.clear();
  hkls.clear();
  for (std::size_t i = 0; i < values.size() && i < lines.size(); ++i) {
    // A negative entry marks a line that could not be read; zero is a reading.
    if (values[i] >= 0.0) {
      points.push_back({values[i], lines[i].twoTheta, kPointSigma});
      hkls.push_back(lines[i].hkl);
    }
  }
  return static_cast<int>(points.size());
}

}  // namespace pellum
