#pragma once

// The space group a cell is refined in: its name, crystal system and shape, and the lines it
// allows (its systematic absences kept out), one per distinct spacing.

#include <string>
#include <string_view>
#include <vector>

#include "cell/unit_cell.h"

namespace pellum {

struct CellSpaceGroup {
  std::string name;  // Hermann-Mauguin, as the tables write it: "P 1 21/c 1", "R -3 c:H"
  int number = 0;
  CellShape shape = CellShape::Triclinic;
  int uniqueAxis = 1;  // monoclinic: 0, 1, 2 for a, b, c
};

// The group a symbol or a number names; false with error when none does.
//   "P 21/c" -> {"P 1 21/c 1", 14, Monoclinic, 1}   "167" -> {"R -3 c:H", 167, Hexagonal}
//   "R -3 c:R" -> Rhombohedral     "F d -3 m" -> {"F d -3 m:1", 227, Cubic}
bool FindCellSpaceGroup(std::string_view text, CellSpaceGroup& group, std::string& error);

// A distinct spacing the group allows: its 1/d^2 and the reflection it is shown by (of all
// reflections of that spacing, the one with most non-negative indices, then the largest in
// (h, k, l) order: 1 1 1 before -1 -1 -1, 5 1 1 before 3 3 3).
struct AllowedLine {
  Hkl hkl;
  double q = 0.0;
};

// Spacings equal to this relative difference are one line.
inline constexpr double kSameSpacing = 1e-7;

// Every allowed line of the cell with 1/d^2 up to qMax, in order of q. False with error when
// the cell would need more than kMostCellReflections reflections searched.
inline constexpr double kMostCellReflections = 2.0e6;
bool AllowedLines(const CellSpaceGroup& group, const UnitCell& cell, double qMax,
                  std::vector<AllowedLine>& lines, std::string& error);

// How many distinct spacings (kSameSpacing) of lines have q at most qMax; lines in order of q.
int DistinctLinesUpTo(const std::vector<AllowedLine>& lines, double qMax);

}  // namespace pellum
