#pragma once

#include <string>
#include <vector>

#include "calib/reference_table.h"

namespace pellum {

// A line of a reference as the calibration pairs a reading with it: its hkl as the texts
// name it ("1 0 10") and where the reference puts it, in degrees two-theta. Any reference's
// lines come to calib/ in this form, the built-in table's as well as those refs/ computes.
struct CalibrationLine {
  std::string hkl;
  double twoTheta = 0.0;
};

// The built-in silicon table's six reflections as lines, in entry-field order.
inline std::vector<CalibrationLine> BuiltInTableLines() {
  std::vector<CalibrationLine> lines;
  for (const ReferenceReflection& r : ReferenceTable)
    lines.push_back({std::string(r.hkl), r.twoTheta});
  return lines;
}

}  // namespace pellum
