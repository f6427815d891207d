#include "peaks/peak_candidates.h"

#include <algorithm>
#include <cmath>

namespace pellum {
namespace {

// Intensities closer than this share of the largest one about them are one level: the
// rounding of sums of doubles (a flat stretch smoothed, a peak fitted to it) lies many
// orders below, and the scatter of any recorded intensity many orders above. Without it a
// flat stretch has no noise, and a rise of its rounding would be a peak of infinite clarity.
constexpr double kLeastRelativeNoise = 1e-9;

double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0.0;
  }
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

SmoothedProfile SmoothProfile(std::span<const ProfilePoint> points, double halfWidth) {
  SmoothedProfile smoothed;
  smoothed.values.resize(points.size());
  smoothed.noiseFactors.resize(points.size());
  std::size_t first = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double x = points[i].twoTheta;
    while (points[first].twoTheta < x - halfWidth) {
      ++first;
    }
    double weights = 0.0;
    double squares = 0.0;
    double sum = 0.0;
    for (std::size_t j = first; j < points.size() && points[j].twoTheta <= x + halfWidth; ++j) {
      const double w = 1.0 - std::abs(points[j].twoTheta - x) / halfWidth;
      weights += w;
      squares += w * w;
      sum += w * points[j].intensity;
    }
    smoothed.values[i] = sum / weights;
    smoothed.noiseFactors[i] = std::sqrt(squares) / weights;
  }
  return smoothed;
}

namespace {

// How far the maximum at i rises above the higher of the lowest values on its two sides,
// each side searched up to higher ground or reach degrees away; the width at half that
// rise comes with it. A rise of more than `rise` after a valley is another peak.
struct Prominence {
  double rise = 0.0;
  double fwhm = 0.0;
};

Prominence Measure(std::span<const ProfilePoint> points, std::span<const double> s, std::size_t i,
                   double reach, double rise, double leastRise) {
  const double top = s[i];
  const double x = points[i].twoTheta;
  double lowLeft = top;
  for (std::size_t j = i; j-- > 0 && x - points[j].twoTheta <= reach && s[j] <= top;) {
    lowLeft = std::min(lowLeft, s[j]);
  }
  double lowRight = top;
  for (std::size_t j = i + 1; j < s.size() && points[j].twoTheta - x <= reach && s[j] <= top; ++j) {
    lowRight = std::min(lowRight, s[j]);
  }
  Prominence prominence;
  prominence.rise = top - std::max(lowLeft, lowRight);
  // Too low a rise for a candidate: its width is never asked for.
  if (!(prominence.rise >= leastRise)) {
    return prominence;
  }
  const double half = top - 0.5 * prominence.rise;
  // Where the smoothed profile crosses half the rise on each side, between two points; or,
  // when it rises again first by more than its noise (a neighbour's flank), the valley.
  const auto crossing = [&](int direction) {
    std::size_t j = i;
    std::size_t valley = i;
    while (true) {
      const bool atEnd = direction < 0 ? j == 0 : j + 1 >= s.size();
      const std::size_t next = direction < 0 ? j - 1 : j + 1;
      if (atEnd || std::abs(points[next].twoTheta - x) > reach) {
        return std::abs(points[j].twoTheta - x);
      }
      if (s[next] > s[valley] + rise) {
        return std::abs(points[valley].twoTheta - x);
      }
      if (s[next] <= half) {
        const double t = (s[j] - half) / (s[j] - s[next]);
        return std::abs(points[j].twoTheta + t * (points[next].twoTheta - points[j].twoTheta) - x);
      }
      j = next;
      if (s[j] < s[valley]) {
        valley = j;
      }
    }
  };
  prominence.fwhm = crossing(-1) + crossing(+1);
  return prominence;
}

double LeastNoise(std::span<const ProfilePoint> points) {
  double largest = 0.0;
  for (const ProfilePoint& p : points) {
    largest = std::max(largest, std::abs(p.intensity));
  }
  return kLeastRelativeNoise * largest;
}

// How far b lies from the straight line through a and c, in units of the noise of one
// point; NaN when a and c stand at one two-theta.
double Deviation(const ProfilePoint& a, const ProfilePoint& b, const ProfilePoint& c) {
  const double span = c.twoTheta - a.twoTheta;
  if (!(span > 0.0)) {
    return std::nan("");
  }
  // b against the line through a and c; with noise s on each point the difference has
  // s * sqrt(1 + wa^2 + wc^2).
  const double wa = (c.twoTheta - b.twoTheta) / span;
  const double wc = (b.twoTheta - a.twoTheta) / span;
  const double line = wa * a.intensity + wc * c.intensity;
  return std::abs(b.intensity - line) / std::sqrt(1.0 + wa * wa + wc * wc);
}

}  // namespace

double TypicalStep(std::span<const ProfilePoint> points) {
  std::vector<double> steps;
  steps.reserve(points.size());
  for (std::size_t i = 1; i < points.size(); ++i) {
    steps.push_back(points[i].twoTheta - points[i - 1].twoTheta);
  }
  return Median(std::move(steps));
}

namespace {

// NoiseLevel over the points whose intensity is at most ceiling.
double NoiseBelow(std::span<const ProfilePoint> points, double ceiling) {
  std::vector<double> deviations;
  deviations.reserve(points.size());
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const double deviation = Deviation(points[i - 1], points[i], points[i + 1]);
    if (!(points[i].intensity > ceiling) && !std::isnan(deviation)) {
      deviations.push_back(deviation);
    }
  }
  return std::max(1.4826 * Median(std::move(deviations)), LeastNoise(points));
}

}  // namespace

double NoiseLevel(std::span<const ProfilePoint> points) {
  return NoiseBelow(points, HUGE_VAL);
}

double BackgroundNoiseLevel(std::span<const ProfilePoint> points) {
  std::vector<double> levels;
  levels.reserve(points.size());
  for (const ProfilePoint& p : points) {
    levels.push_back(p.intensity);
  }
  return NoiseBelow(points, Median(std::move(levels)));
}

std::vector<PeakCandidate> FindPeakCandidates(std::span<const ProfilePoint> points, double low,
                                              double high, double reach, double noise,
                                              double minStrength, double smoothing) {
  if (points.size() < 3) {
    return {};
  }
  const SmoothedProfile smoothed =
      SmoothProfile(points, std::max(smoothing, 1.2 * TypicalStep(points)));
  return FindSmoothedCandidates(points, smoothed.values, smoothed.noiseFactors, low, high, reach,
                                noise, minStrength);
}

std::vector<PeakCandidate> FindSmoothedCandidates(std::span<const ProfilePoint> points,
                                                  std::span<const double> s,
                                                  std::span<const double> noiseFactors, double low,
                                                  double high, double reach, double noise,
                                                  double minStrength) {
  std::vector<PeakCandidate> candidates;
  if (points.size() < 3) {
    return candidates;
  }
  // The maxima in [low, high], found by bisection: the rest of the points only bound the walks.
  const auto byTwoTheta = [](const ProfilePoint& p, double x) { return p.twoTheta < x; };
  const auto from = static_cast<std::size_t>(
      std::lower_bound(points.begin(), points.end(), low, byTwoTheta) - points.begin());
  for (std::size_t i = std::max<std::size_t>(from, 1);
       i + 1 < points.size() && points[i].twoTheta <= high; ++i) {
    // A maximum; on a flat top, its first point.
    if (!(s[i] > s[i - 1] && s[i] >= s[i + 1])) {
      continue;
    }
    const double smoothedNoise = noise * noiseFactors[i];
    // The rise that makes minStrength, a little lower so that its rounding decides nothing.
    const double leastRise = smoothedNoise > 0.0 ? 0.999 * minStrength * smoothedNoise : 0.0;
    const Prominence prominence = Measure(points, s, i, reach, 2.0 * smoothedNoise, leastRise);
    const double strength = smoothedNoise > 0.0     ? prominence.rise / smoothedNoise
                            : prominence.rise > 0.0 ? HUGE_VAL
                                                    : 0.0;
    if (strength >= minStrength) {
      candidates.push_back({points[i].twoTheta, prominence.fwhm, strength, prominence.rise});
    }
  }
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const PeakCandidate& a, const PeakCandidate& b) { return a.strength > b.strength; });
  return candidates;
}

ProfileScan::ProfileScan(std::span<const ProfilePoint> points) : points_(points) {
  steps_.assign(points.size(), 0.0);
  deviations_.assign(points.size(), std::nan(""));
  for (std::size_t i = 1; i < points.size(); ++i) {
    steps_[i] = points[i].twoTheta - points[i - 1].twoTheta;
    if (i + 1 < points.size()) {
      deviations_[i] = Deviation(points[i - 1], points[i], points[i + 1]);
    }
  }
}

std::size_t ProfileScan::IndexOf(std::span<const ProfilePoint> part) const {
  return part.empty() ? 0 : static_cast<std::size_t>(part.data() - points_.data());
}

double ProfileScan::StepOf(std::span<const ProfilePoint> part) const {
  const std::size_t first = IndexOf(part);
  if (part.size() < 2) {
    return 0.0;
  }
  return Median(
      std::vector<double>(steps_.begin() + static_cast<std::ptrdiff_t>(first + 1),
                          steps_.begin() + static_cast<std::ptrdiff_t>(first + part.size())));
}

double ProfileScan::NoiseOf(std::span<const ProfilePoint> part) const {
  const std::size_t first = IndexOf(part);
  std::vector<double> deviations;
  deviations.reserve(part.size());
  for (std::size_t i = 1; i + 1 < part.size(); ++i) {
    if (!std::isnan(deviations_[first + i])) {
      deviations.push_back(deviations_[first + i]);
    }
  }
  return std::max(1.4826 * Median(std::move(deviations)), LeastNoise(part));
}

bool ProfileScan::SmoothedPart(std::span<const ProfilePoint> part, double halfWidth,
                               std::span<const double>& values,
                               std::span<const double>& noiseFactors) {
  if (halfWidth_ == 0.0) {
    halfWidth_ = halfWidth;
    smoothed_ = SmoothProfile(points_, halfWidth);
  }
  if (halfWidth != halfWidth_) {
    return false;
  }
  const std::size_t first = IndexOf(part);
  values = std::span<const double>(smoothed_.values).subspan(first, part.size());
  noiseFactors = std::span<const double>(smoothed_.noiseFactors).subspan(first, part.size());
  return true;
}

}  // namespace pellum
