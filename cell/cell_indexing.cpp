/*
 * Finds the allowed lines inside a two-theta window by a binary search on q over lines sorted by
 * q. It then orders the candidates by their two-theta distance, and the count of candidates
 * decides Indexed, Ambiguous or Unindexed.
 */
#include "cell/cell_indexing.h"

#include <algorithm>
#include <cmath>

namespace pellum {

LineAssignment IndexLine(double twoTheta, std::span<const AllowedLine> lines, double wavelength,
                         double tolerance) {
  // Two-theta rises with q: the candidates lie between the q of the window's two ends.
  const double low = QOfTwoTheta(std::max(twoTheta - tolerance, 0.0), wavelength);
  // The window is clamped to 0 to 180 degrees before it is turned into q.
  const double high = QOfTwoTheta(std::min(twoTheta + tolerance, 180.0), wavelength);
  // Widening the q bounds by a relative 1e-12 keeps a line lying on a window edge despite
  // rounding; the distance test below decides exactly.
  auto first = std::lower_bound(lines.begin(), lines.end(), low * (1.0 - 1e-12),
                                [](const AllowedLine& line, double q) { return line.q < q; });
  std::vector<std::pair<double, AllowedLine>> near;
  for (auto it = first; it != lines.end() && it->q <= high * (1.0 + 1e-12); ++it) {
    const double distance = std::abs(TwoThetaOfQ(it->q, wavelength) - twoTheta);
    if (distance <= tolerance)
      near.emplace_back(distance, *it);
  }
  // A stable sort keeps the q order among equal distances, so the lower-q line wins a tie.
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  LineAssignment assignment;
  if (near.empty())
    return assignment;
  // Three or more candidates are Ambiguous too, and only the nearest two are kept.
  assignment.kind = near.size() == 1 ? LineIndexing::Indexed : LineIndexing::Ambiguous;
  assignment.nearest = near[0].second;
  if (near.size() > 1)
    assignment.second = near[1].second;
  return assignment;
}

}  // namespace pellum
