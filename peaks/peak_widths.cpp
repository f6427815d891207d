#include "peaks/peak_widths.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "peaks/peak_candidates.h"

namespace pellum {
namespace {

// A film's candidates are smoothed over this much on each side: its peaks are wider.
constexpr double kFilmSmoothing = 0.02;
// A maximum this many times the smoothed noise is a peak whose width can be read off.
constexpr double kClearStrength = 20.0;
// How many of the strongest clear maxima tell the width.
constexpr std::size_t kMostMeasured = 20;
// Of one instrument's peaks none is narrower than its resolution; the finder's checks across
// lines let a width 2.5 times off the others' median pass, and so does this.
constexpr double kNarrowerBy = 2.5;
// Every film's peaks are wider than this: the narrowest is never asked to be more, so a
// standard's sharp lines beside a sample's broad ones (a nanocrystalline sample) still pass.
constexpr double kFilmNarrowest = 0.01;
// The smoothing spreads a peak over this many steps on each side.
constexpr double kSmoothingSteps = 1.2;

}  // namespace

double ProfileWidths::Smoothing(double step) const {
  const double smoothing = clear > 0.0 ? std::min(kFilmSmoothing, 0.5 * clear) : kFilmSmoothing;
  return std::max(smoothing, kSmoothingSteps * step);
}

double ProfileWidths::Narrowest(double step, double floor) const {
  const double narrowest = sharpest > 0.0
                               ? std::max(step, std::min(kFilmNarrowest, sharpest / kNarrowerBy))
                               : 2.0 * step;
  return std::max(narrowest, floor);
}

ProfileWidths MeasureProfileWidths(std::span<const ProfilePoint> points, double reach) {
  ProfileWidths widths;
  const double step = TypicalStep(points);
  if (!(step > 0.0)) {
    return widths;
  }
  const std::vector<PeakCandidate> candidates =
      FindPeakCandidates(points, -HUGE_VAL, HUGE_VAL, reach, NoiseLevel(points), kClearStrength,
                         kSmoothingSteps * step);
  std::vector<double> measured;
  for (const PeakCandidate& c : candidates) {
    // A maximum narrower than two steps is a spike, not a peak whose width tells anything.
    if (c.fwhm >= 2.0 * step) {
      measured.push_back(c.fwhm);
    }
    if (measured.size() == kMostMeasured) {
      break;
    }
  }
  if (!measured.empty()) {
    std::sort(measured.begin(), measured.end());
    widths.clear = measured[measured.size() / 4];
    widths.sharpest = measured.front();
  }
  return widths;
}

}  // namespace pellum
