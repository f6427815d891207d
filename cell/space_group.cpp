/*
 * Wraps gemmi's space-group tables. FindCellSpaceGroup looks a symbol or number up and stores the
 * group's full name, number, shape and monoclinic unique axis. AllowedLines later finds the group
 * again by that stored name. It searches a box of hkl sized from the cell and qMax, drops
 * systematic absences and sorts by q. It then merges reflections of one spacing into a single line
 * shown by its preferred hkl. Both functions catch gemmi's exceptions and report them through the
 * error string.
 */
#include "cell/space_group.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <gemmi/symmetry.hpp>

namespace pellum {
namespace {

CellShape ShapeOf(const gemmi::SpaceGroup& group) {
  switch (group.crystal_system()) {
    case gemmi::CrystalSystem::Triclinic:
      return CellShape::Triclinic;
    case gemmi::CrystalSystem::Monoclinic:
      return CellShape::Monoclinic;
    case gemmi::CrystalSystem::Orthorhombic:
      return CellShape::Orthorhombic;
    case gemmi::CrystalSystem::Tetragonal:
      return CellShape::Tetragonal;
    case gemmi::CrystalSystem::Trigonal:
      // A trigonal group whose setting is marked 'R' is on rhombohedral axes; any other trigonal
      // group uses the hexagonal axes and so the hexagonal shape.
      return group.ext == 'R' ? CellShape::Rhombohedral : CellShape::Hexagonal;
    case gemmi::CrystalSystem::Hexagonal:
      return CellShape::Hexagonal;
    case gemmi::CrystalSystem::Cubic:
      return CellShape::Cubic;
  }
  return CellShape::Triclinic;
}

const gemmi::SpaceGroup* GroupNamed(std::string_view text) {
  return gemmi::find_spacegroup_by_name(std::string(text));
}

bool ShownBefore(const Hkl& a, const Hkl& b) {
  // True when a is to be shown rather than b: more non-negative indices first, then the larger (h,
  // k, l) in lexicographic order.
  auto nonNegative = [](const Hkl& m) { return (m.h >= 0) + (m.k >= 0) + (m.l >= 0); };
  if (nonNegative(a) != nonNegative(b))
    return nonNegative(a) > nonNegative(b);
  return std::tie(a.h, a.k, a.l) > std::tie(b.h, b.k, b.l);
}

bool SameSpacing(double q1, double q2) {
  return std::abs(q1 - q2) <= kSameSpacing * std::max(q1, q2);
}

}  // namespace

bool FindCellSpaceGroup(std::string_view text, CellSpaceGroup& group, std::string& error) {
  // gemmi says its failures by exceptions; none leaves this module.
  try {
    const gemmi::SpaceGroup* found = GroupNamed(text);
    if (found == nullptr) {
      error = "no space group is named " + std::string(text);
      return false;
    }
    group.name = found->xhm();
    group.number = found->number;
    group.shape = ShapeOf(*found);
    group.uniqueAxis = 1;
    if (group.shape == CellShape::Monoclinic) {
      // The axis letter is the qualifier's first character, or its second when the first is '-'.
      // Any letter but 'a' or 'c' leaves the unique axis at b.
      const char axis = found->qualifier[0] == '-' ? found->qualifier[1] : found->qualifier[0];
      group.uniqueAxis = axis == 'a' ? 0 : axis == 'c' ? 2 : 1;
    }
    return true;
  } catch (const std::exception&) {
    error = "no space group is named " + std::string(text);
    return false;
  }
}

bool AllowedLines(const CellSpaceGroup& group, const UnitCell& cell, double qMax,
                  std::vector<AllowedLine>& lines, std::string& error) {
  lines.clear();
  // |h| <= a / d_min: a reflection's index along an axis is at most that many planes.
  const double dInverse = std::sqrt(qMax);
  double count = 1.0;
  std::array<int, 3> most{};
  for (std::size_t i = 0; i < 3; ++i) {
    // m is one more than the largest index that fits, and the box spans -m..m along each axis. For
    // a = 5.431 and qMax = 1: m = floor(5.431) + 1 = 6, which gives 13 indices; a cubic cell
    // searches 13^3 = 2197 reflections.
    const double m = std::floor(cell.p[i] * dInverse) + 1.0;
    count *= 2.0 * m + 1.0;
    most[i] = static_cast<int>(std::min(m, 1e6));
  }
  // Written negated so that a NaN count, from a NaN qMax or cell, is refused as well.
  if (!(count <= kMostCellReflections)) {
    error = "the cell is too large for the lines' range: too many reflections to search";
    return false;
  }
  try {
    const gemmi::SpaceGroup* found = GroupNamed(group.name);
    if (found == nullptr) {
      error = "no space group is named " + group.name;
      return false;
    }
    const gemmi::GroupOps ops = found->operations();
    std::vector<AllowedLine> all;
    for (int h = -most[0]; h <= most[0]; ++h)
      for (int k = -most[1]; k <= most[1]; ++k)
        for (int l = -most[2]; l <= most[2]; ++l) {
          if (h == 0 && k == 0 && l == 0)
            continue;
          const Hkl hkl{h, k, l};
          const double q = InverseSpacingSquared(cell, hkl);
          // The box's corners reach beyond qMax, so each reflection is checked against qMax itself
          // as well as against the group's absences.
          if (q <= qMax && !ops.is_systematically_absent({h, k, l}))
            all.push_back({hkl, q});
        }
    // Equal q sorts by preference, so the first of an exactly equal run is already the one shown;
    // spacings equal only within kSameSpacing still need the swap below.
    std::sort(all.begin(), all.end(), [](const AllowedLine& x, const AllowedLine& y) {
      return x.q < y.q || (x.q == y.q && ShownBefore(x.hkl, y.hkl));
    });
    for (const AllowedLine& line : all) {
      // Each reflection is compared with the kept line's q, the first of its run, so a run merges
      // against that one value rather than link by link.
      if (!lines.empty() && SameSpacing(lines.back().q, line.q)) {
        if (ShownBefore(line.hkl, lines.back().hkl))
          lines.back().hkl = line.hkl;
        continue;
      }
      lines.push_back(line);
    }
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

int DistinctLinesUpTo(const std::vector<AllowedLine>& lines, double qMax) {
  int count = 0;
  for (const AllowedLine& line : lines)
    if (line.q <= qMax * (1.0 + kSameSpacing))
      ++count;
  return count;
}

}  // namespace pellum
