/*
 * Computes the two figures of merit from indexed lines. Each figure sorts a copy of the lines by
 * observed two-theta and keeps the first 20 or 30. It averages their absolute misfit and counts,
 * with DistinctLinesUpTo, the allowed lines up to the last line kept. Ratio turns a zero or
 * negative denominator into not a number instead of dividing.
 */
#include "cell/figures_of_merit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pellum {
namespace {

// The sort is stable, so lines of equal observed two-theta keep their given order and the cut at
// `most` picks the same lines for the same input.
std::vector<IndexedLine> FirstInOrder(std::span<const IndexedLine> lines, std::size_t most) {
  std::vector<IndexedLine> sorted(lines.begin(), lines.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const IndexedLine& x, const IndexedLine& y) {
    return x.twoThetaObs < y.twoThetaObs;
  });
  sorted.resize(std::min(sorted.size(), most));
  return sorted;
}

double Ratio(double top, double bottom) {
  return bottom > 0.0 ? top / bottom : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

FigureOfMerit DeWolffM20(std::span<const IndexedLine> lines,
                         const std::vector<AllowedLine>& allowed) {
  const std::vector<IndexedLine> first = FirstInOrder(lines, 20);
  FigureOfMerit m;
  m.n = static_cast<int>(first.size());
  if (first.empty()) {
    m.value = std::numeric_limits<double>::quiet_NaN();
    return m;
  }
  double sum = 0.0;
  for (const IndexedLine& line : first)
    sum += std::abs(line.qObs - line.qCalc);
  m.meanDifference = sum / static_cast<double>(first.size());
  const double qLast = first.back().qObs;
  m.possible = DistinctLinesUpTo(allowed, qLast);
  m.value = Ratio(qLast, 2.0 * m.meanDifference * m.possible);
  return m;
}

FigureOfMerit SmithSnyderFN(std::span<const IndexedLine> lines,
                            const std::vector<AllowedLine>& allowed, double wavelength) {
  const std::vector<IndexedLine> first = FirstInOrder(lines, 30);
  FigureOfMerit f;
  f.n = static_cast<int>(first.size());
  if (first.empty()) {
    f.value = std::numeric_limits<double>::quiet_NaN();
    return f;
  }
  double sum = 0.0;
  for (const IndexedLine& line : first)
    sum += std::abs(line.twoThetaObs - line.twoThetaCalc);
  f.meanDifference = sum / static_cast<double>(first.size());
  // The allowed lines are held by q, so the last kept line's two-theta is turned into q with the
  // wavelength before counting, while the mean difference stays in degrees.
  f.possible = DistinctLinesUpTo(allowed, QOfTwoTheta(first.back().twoThetaObs, wavelength));
  f.value = Ratio(static_cast<double>(f.n), f.meanDifference * f.possible);
  return f;
}

}  // namespace pellum
