/*
 * Each check reads the found reflections' offsets (position minus true two-theta) and gives some
 * of them a verdict other than Found, so a check run later sees fewer found. DropSharedPeaks
 * compares pairs by distance, DropImplausibleWidths compares widths with their median,
 * DropOffTheLine tries the line through each pair of found offsets (slope bounded by maxScale) and
 * keeps the one most lie near, and DropBlends removes, one per round, the reflection furthest from
 * the least-squares line through the rest. The checks share only the reflections' verdicts, so the
 * order a caller runs them in decides what each later one sees.
 */
#include "peaks/reflection_checks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "peaks/line_sums.h"

namespace pellum {
namespace {

// Indices into reflections, ascending, so a check can write a verdict back to the right entry.
std::vector<std::size_t> FoundIndices(std::span<const ReflectionSearch> reflections) {
  std::vector<std::size_t> found;
  for (std::size_t k = 0; k < reflections.size(); ++k) {
    if (reflections[k].Found()) {
      found.push_back(k);
    }
  }
  return found;
}

// Positive when the peak stands above its true two-theta: position 47.50 on reference 47.30 gives
// 0.20.
double Offset(const ReflectionSearch& r) {
  return r.position - r.reference;
}

// The line through two found reflections' offsets, against true two-theta.
struct Line {
  double at = 0.0;  // the offset at reference 0
  double slope = 0.0;

  double OffsetAt(double reference) const { return at + slope * reference; }
};

// The line through the points (reference, offset); the two references must differ. Offsets 0.30 at
// 28.44 and 0.31 at 47.30 give a slope of about 0.00053.
Line Through(const ReflectionSearch& a, const ReflectionSearch& b) {
  Line line;
  line.slope = (Offset(b) - Offset(a)) / (b.reference - a.reference);
  line.at = Offset(a) - line.slope * a.reference;
  return line;
}

// The line through two found reflections with its slope held within maxScale: beyond it,
// the bounded slope through their middle.
Line BoundedThrough(const ReflectionSearch& a, const ReflectionSearch& b, double maxScale) {
  const Line line = Through(a, b);
  // Within the bound the exact line is kept, so both reflections lie on it.
  if (std::abs(line.slope) <= maxScale) {
    return line;
  }
  Line bounded;
  // Through the pair's mean point, each reflection lies off the clamped line by the same amount:
  // offsets 0 at 20 and 0.2 at 40 give slope 0.01, clamped to 0.003, mean point (30, 0.1), each
  // 0.07 off.
  bounded.slope = std::clamp(line.slope, -maxScale, maxScale);
  const double middle = 0.5 * (a.reference + b.reference);
  bounded.at = 0.5 * (Offset(a) + Offset(b)) - bounded.slope * middle;
  return bounded;
}

}  // namespace

void DropSharedPeaks(std::span<ReflectionSearch> reflections, std::span<const double> predicted) {
  for (std::size_t i = 0; i < reflections.size(); ++i) {
    for (std::size_t j = i + 1; j < reflections.size(); ++j) {
      ReflectionSearch& a = reflections[i];
      ReflectionSearch& b = reflections[j];
      if (!a.Found() || !b.Found() ||
          std::abs(a.position - b.position) >= std::max(a.fwhm, b.fwhm)) {
        continue;
      }
      // On equal distances b, the later one, becomes Shared; once Shared a reflection fails
      // Found() and is skipped in the pairs still to come.
      const bool aFarther =
          std::abs(a.position - predicted[i]) > std::abs(b.position - predicted[j]);
      (aFarther ? a : b).verdict = PeakVerdict::Shared;
    }
  }
}

double MedianFoundWidth(std::span<const ReflectionSearch> reflections) {
  std::vector<double> widths;
  for (std::size_t k : FoundIndices(reflections)) {
    widths.push_back(reflections[k].fwhm);
  }
  if (widths.size() < 2) {
    return 0.0;
  }
  std::sort(widths.begin(), widths.end());
  const std::size_t n = widths.size();
  // Widths 0.10, 0.12, 0.14, 0.30 give 0.13.
  return n % 2 == 1 ? widths[n / 2] : 0.5 * (widths[n / 2 - 1] + widths[n / 2]);
}

void DropImplausibleWidths(std::span<ReflectionSearch> reflections) {
  const std::vector<std::size_t> found = FoundIndices(reflections);
  if (found.size() < 3) {
    return;
  }
  // Taken once, before any is marked, so a dropped width does not move the bound for the rest.
  const double median = MedianFoundWidth(reflections);
  for (std::size_t k : found) {
    const double w = reflections[k].fwhm;
    // Median 0.12: wider than 0.30 or narrower than 0.048 is dropped.
    if (w > 2.5 * median || 2.5 * w < median) {
      reflections[k].verdict = PeakVerdict::ImplausibleWidth;
    }
  }
}

void DropOffTheLine(std::span<ReflectionSearch> reflections, double agreement, double maxScale,
                    double floor) {
  // How near the line each must lie: agreement, or closer by what its su allows.
  const auto near = [&](const ReflectionSearch& r) {
    // Floor 0.02 and agreement 0.1: su 0.004 gives 0.02, su 0.05 gives 0.1.
    return floor > 0.0 ? std::min(agreement, std::max(floor, 4.0 * r.su)) : agreement;
  };
  const std::vector<std::size_t> found = FoundIndices(reflections);
  if (found.size() == 2) {
    ReflectionSearch& a = reflections[found[0]];
    ReflectionSearch& b = reflections[found[1]];
    // Both lie equally far from the bounded line, so testing a alone decides; only a clamped slope
    // can leave them off it. This branch uses agreement, not near(); on equal SNR b is dropped.
    const Line line = BoundedThrough(a, b, maxScale);
    if (std::abs(Offset(a) - line.OffsetAt(a.reference)) > agreement) {
      (a.snr < b.snr ? a : b).verdict = PeakVerdict::OffTheLine;
    }
    return;
  }
  if (found.size() < 3) {
    return;
  }
  std::vector<bool> bestOn;
  std::size_t bestCount = 0;
  double bestClarity = 0.0;
  // Logs so that ties on count go to the larger product of the SNRs.
  std::vector<double> logSnr(found.size());  // once each, not once per line tried
  for (std::size_t m = 0; m < found.size(); ++m)
    logSnr[m] = std::log(reflections[found[m]].snr);
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (std::size_t j = i + 1; j < found.size(); ++j) {
      const Line line = BoundedThrough(reflections[found[i]], reflections[found[j]], maxScale);
      std::vector<bool> on(found.size());
      std::size_t count = 0;
      double clarity = 0.0;
      for (std::size_t m = 0; m < found.size(); ++m) {
        const ReflectionSearch& r = reflections[found[m]];
        on[m] = std::abs(Offset(r) - line.OffsetAt(r.reference)) <= near(r);
        if (on[m]) {
          ++count;
          clarity += logSnr[m];
        }
      }
      // Strict comparisons: with equal count and clarity the first pair tried wins; a line holding
      // none never replaces the empty bestOn.
      if (count > bestCount || (count == bestCount && clarity > bestClarity)) {
        bestOn = on;
        bestCount = count;
        bestClarity = clarity;
      }
    }
  }
  if (bestOn.empty()) {
    // No line within the film's scale holds even the pair it was drawn through: none agrees
    // with another, and the line through one reflection alone is the clearest one's.
    const auto clearest = std::max_element(found.begin(), found.end(), [&](auto a, auto b) {
      return reflections[a].snr < reflections[b].snr;
    });
    bestOn.assign(found.size(), false);
    // Of equal SNRs max_element takes the first.
    bestOn[static_cast<std::size_t>(clearest - found.begin())] = true;
  }
  for (std::size_t m = 0; m < found.size(); ++m) {
    if (!bestOn[m]) {
      reflections[found[m]].verdict = PeakVerdict::OffTheLine;
    }
  }
}

namespace {

// The least-squares line through the offsets of the found reflections other than skip.
Line LeastSquaresWithout(std::span<const ReflectionSearch> reflections,
                         const std::vector<std::size_t>& found, std::size_t skip) {
  LineSums sums;
  for (std::size_t k : found) {
    if (k != skip)
      sums.Add(reflections[k].reference, Offset(reflections[k]));
  }
  Line line;
  line.slope = sums.Slope();
  line.at = sums.Intercept(line.slope);
  return line;
}

}  // namespace

// Found is recomputed each round, so a dropped reflection no longer pulls the others' lines; each
// round drops one, so it ends with three found at the least.
void DropBlends(std::span<ReflectionSearch> reflections, double floor) {
  while (true) {
    const std::vector<std::size_t> found = FoundIndices(reflections);
    if (found.size() < 4) {
      return;
    }
    std::size_t worst = found.front();
    double worstExcess = 0.0;
    for (std::size_t k : found) {
      const ReflectionSearch& r = reflections[k];
      const double off =
          std::abs(Offset(r) - LeastSquaresWithout(reflections, found, k).OffsetAt(r.reference));
      // Floor 0.03 and su 0.004: the bound is 0.03, so an offset 0.1 off the others' line scores
      // about 3.3.
      const double excess = off / std::max(floor, 5.0 * r.su);
      if (excess > worstExcess) {
        worst = k;
        worstExcess = excess;
      }
    }
    // worstExcess starts at 0, so worst is used only when some excess exceeds 1.
    if (worstExcess <= 1.0) {
      return;
    }
    reflections[worst].verdict = PeakVerdict::OffTheLine;
  }
}

}  // namespace pellum
