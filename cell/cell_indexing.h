#pragma once

// Indexing a line against a cell's allowed lines: the one line within the tolerance, none, or
// two or more (ambiguous).

#include <span>
#include <vector>

#include "cell/space_group.h"

namespace pellum {

enum class LineIndexing { Indexed, Unindexed, Ambiguous };

// How one observed line indexes: Indexed with the nearest allowed line; Ambiguous with the
// nearest two (of different spacing: equal spacings are one line already); Unindexed with
// neither.
//   silicon a = 5.431, Cu K-alpha1, 28.44 within 0.05 -> Indexed, 1 1 1
struct LineAssignment {
  LineIndexing kind = LineIndexing::Unindexed;
  AllowedLine nearest;
  AllowedLine second;  // Ambiguous only
  friend bool operator==(const LineAssignment& x, const LineAssignment& y) {
    return x.kind == y.kind && x.nearest.hkl == y.nearest.hkl && x.second.hkl == y.second.hkl;
  }
};

// The allowed lines whose two-theta (by wavelength) lies within tolerance degrees of
// twoTheta; lines in order of q.
LineAssignment IndexLine(double twoTheta, std::span<const AllowedLine> lines, double wavelength,
                         double tolerance);

}  // namespace pellum
