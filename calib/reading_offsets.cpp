/*
 * Finds readings too far from their line's two-theta and words them as one message;
 * DescribeFarReadings expects FindFarReadings' result for the same lines, since each slot indexes
 * them.
 */
#include "calib/reading_offsets.h"

#include <cmath>

#include "calib/fixed_notation.h"
#include "calib/shortest_text.h"

namespace pellum {

std::vector<FarReading> FindFarReadings(std::span<const CalibrationLine> lines,
                                        std::span<const double> values, double maxOffset) {
  std::vector<FarReading> far;
  for (std::size_t i = 0; i < values.size() && i < lines.size(); ++i) {
    // Skips negative values (lines not read) and not-a-number values alike.
    if (!(values[i] >= 0.0))
      continue;
    const double actual = lines[i].twoTheta;
    const double difference = values[i] - actual;
    // Written as a negated test, so a difference that is not a number or is infinite counts as
    // far.
    if (!(std::fabs(difference) <= maxOffset))
      far.push_back({i, values[i], actual, difference});
  }
  return far;
}

std::string DescribeFarReadings(std::span<const CalibrationLine> lines,
                                const std::vector<FarReading>& far, double maxOffset) {
  std::string text = "Readings more than " + ShortestText(maxOffset) +
                     (maxOffset == 1.0 ? " degree" : " degrees") +
                     " from the actual 2 theta of their reflection:";
  for (const FarReading& r : far) {
    // Builds each line as "hkl: reading r, actual a, difference d", the difference carrying an
    // explicit sign.
    text += '\n' + lines[r.slot].hkl + ": reading " + ShortestText(r.reading) + ", actual ";
    AppendFixed(text, r.actual, 3);
    text += ", difference ";
    if (r.difference >= 0.0)
      text += '+';
    AppendFixed(text, r.difference, 3);
  }
  return text;
}

}  // namespace pellum
