#pragma once

#include <span>
#include <string>
#include <vector>

#include "calib/calibration_point.h"
#include "calib/reference_table.h"

namespace pellum {

// Each point's silicon reflection, found by its actual two-theta, as the programs name the
// points they pair with the built-in table; empty for an actual the table has not.
inline std::vector<std::string> SiliconHkls(std::span<const CalibrationPoint> points) {
  std::vector<std::string> hkls;
  for (const CalibrationPoint& p : points) {
    hkls.emplace_back();
    for (const ReferenceReflection& r : ReferenceTable)
      if (r.twoTheta == p.y)
        hkls.back() = r.hkl;
  }
  return hkls;
}

}  // namespace pellum
