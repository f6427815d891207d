#include "peaks/look_alike_evidence.h"

#include <algorithm>
#include <vector>

namespace pellum {
namespace {

// What the one-atom phase gives the line beside the strongest line found.
double Expected(const LookAlikeEvidence& line, double strongestArea) {
  return line.intensity / 100.0 * strongestArea;
}

// Whether a peak stands at the line no stronger than the phase may make it.
bool InProportion(const LookAlikeEvidence& line, double strongestArea) {
  const double expected = Expected(line, strongestArea);
  return line.area > 0.0 && expected > 0.0 && line.area <= kLookAlikeExcess * expected;
}

}  // namespace

std::optional<std::size_t> LookAlikePhaseShown(std::span<const LookAlikeEvidence> lines,
                                               double strongestArea) {
  if (!(strongestArea > 0.0))
    return std::nullopt;
  // The lines in proportion, by their share of what the one-atom phase gives them.
  std::vector<std::size_t> seen;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (InProportion(lines[k], strongestArea))
      seen.push_back(k);
  }
  const auto ratio = [&](std::size_t k) {
    return lines[k].area / Expected(lines[k], strongestArea);
  };
  std::sort(seen.begin(), seen.end(),
            [&](std::size_t a, std::size_t b) { return ratio(a) < ratio(b); });
  // The largest group within one proportion; of groups alike, the one with the strongest line.
  std::size_t bestFirst = 0, bestCount = 0;
  double bestArea = 0.0;
  for (std::size_t first = 0; first < seen.size(); ++first) {
    std::size_t count = 0;
    double area = 0.0;
    while (first + count < seen.size() &&
           ratio(seen[first + count]) <= kLookAlikeSpread * ratio(seen[first])) {
      area = std::max(area, lines[seen[first + count]].area);
      ++count;
    }
    if (count > bestCount || (count == bestCount && area > bestArea)) {
      bestFirst = first;
      bestCount = count;
      bestArea = area;
    }
  }
  if (bestCount < 2 || bestArea < kStrongLookAlikeShare * strongestArea)
    return std::nullopt;
  const std::span<const std::size_t> group = std::span(seen).subspan(bestFirst, bestCount);
  // A line that the group's proportion makes strong, without a peak, says the phase is not there.
  const double least = ratio(group.front());
  for (const LookAlikeEvidence& line : lines) {
    if (line.area == 0.0 &&
        least * Expected(line, strongestArea) >= kStrongLookAlikeShare * strongestArea)
      return std::nullopt;
  }
  return *std::max_element(group.begin(), group.end(), [&](std::size_t a, std::size_t b) {
    return lines[a].area < lines[b].area;
  });
}

}  // namespace pellum
