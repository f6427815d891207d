#include "peaks/blend_checks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "peaks/line_sums.h"

namespace pellum {
namespace {

// exp(-4 ln 2 z^2): a Gaussian's squared width at half maximum over its variance.
constexpr double kWidthOverSigmaSquared = 8.0 * 0.6931471805599453;
// A blend's share of a sample line is held below this: beyond it the sample's line is the peak.
constexpr double kMostForeignShare = 0.8;
// Up to this many times its trend's height a line is as rough as a film's intensities are:
// no blend is read into it.
constexpr double kBlendRough = 1.5;
// The others draw a trend, and tell their scatter about it, from four on.
constexpr std::size_t kJudgedFrom = 5;
// A line's width is told against this many others nearest to it: widths grow with angle
// slowly at first and faster beyond (a synchrotron's LaB6 lines from 0.0051 degree at 10
// degrees to 0.013 at 48), and one straight line through all of them would put the lowest
// lines' trend a quarter below their own widths.
constexpr std::size_t kWidthNeighbours = 6;

struct Trend {
  double at = 0.0;       // the others' line at the line's two-theta
  double scatter = 0.0;  // the others' root mean square about their line
};

// The straight line by two-theta through value of the found other than skip, at skip's.
template <typename Value>
Trend TrendWithout(std::span<const ReflectionSearch> reflections,
                   const std::vector<std::size_t>& found, std::size_t skip, Value value) {
  LineSums sums;
  for (std::size_t k : found) {
    if (k != skip)
      sums.Add(reflections[k].reference, value(k));
  }
  const double slope = sums.Slope();
  const double intercept = sums.Intercept(slope);
  double squares = 0.0;
  for (std::size_t k : found) {
    if (k != skip) {
      const double r = value(k) - (intercept + slope * reflections[k].reference);
      squares += r * r;
    }
  }
  const double others = static_cast<double>(found.size() - 1);
  return {intercept + slope * reflections[skip].reference, std::sqrt(squares / others)};
}

// skip and the kWidthNeighbours others of found nearest to it in two-theta, in the order found
// lists them: all of found when it holds no more.
std::vector<std::size_t> NearestOthers(std::span<const ReflectionSearch> reflections,
                                       const std::vector<std::size_t>& found, std::size_t skip) {
  if (found.size() <= kWidthNeighbours + 1)
    return found;
  const double at = reflections[skip].reference;
  std::vector<std::size_t> nearest;
  for (std::size_t k : found)
    if (k != skip)
      nearest.push_back(k);
  std::stable_sort(nearest.begin(), nearest.end(), [&](std::size_t a, std::size_t b) {
    return std::abs(reflections[a].reference - at) < std::abs(reflections[b].reference - at);
  });
  nearest.resize(kWidthNeighbours);
  nearest.push_back(skip);
  std::sort(nearest.begin(), nearest.end());
  return nearest;
}

struct Judged {
  double excessHeight = 1.0;  // the area over what the others' trend gives it
  double width = 0.0;         // the others' width trend there
  double widthScatter = 0.0;
  bool between = false;  // others were found on both sides of it
};

Judged Judge(std::span<const ReflectionSearch> reflections, std::span<const FinderLine> lines,
             const std::vector<std::size_t>& found, std::size_t k) {
  const auto logArea = [&](std::size_t j) {
    const ReflectionSearch& r = reflections[j];
    return std::log(std::max(r.height * r.fwhm, 1e-300) / std::max(lines[j].intensity, 1e-9));
  };
  const Trend height = TrendWithout(reflections, found, k, logArea);
  // The others' middle as well: drawn beyond them, to the first or last line, their trend may
  // lift or drop far with one odd line among them; the smaller excess of the two is taken.
  std::vector<double> others;
  for (std::size_t j : found) {
    if (j != k)
      others.push_back(logArea(j));
  }
  std::sort(others.begin(), others.end());
  const double middle = others[others.size() / 2];
  const Trend width = TrendWithout(reflections, NearestOthers(reflections, found, k), k,
                                   [&](std::size_t j) { return reflections[j].fwhm; });
  const auto below = [&](std::size_t o) {
    return reflections[o].reference < reflections[k].reference;
  };
  const bool between =
      std::any_of(found.begin(), found.end(), below) &&
      !std::all_of(found.begin(), found.end(), [&](std::size_t o) { return o == k || below(o); });
  return {std::exp(logArea(k) - std::max(height.at, middle)), width.at, width.scatter, between};
}

// How closely a line's width is told, one standard deviation: what its fit leaves (about two
// of its position's su, or two widths over its clarity where the peak's shape, Gaussian or
// Lorentzian, trades with its width), and the others' scatter about their trend.
double WidthSu(const ReflectionSearch& r, const Judged& j) {
  return std::max({2.0 * r.su, 2.0 * r.fwhm / std::max(r.snr, 1.0), j.widthScatter});
}

// How much wider than the trend a line may be and still be one peak: three times WidthSu, and
// a step (a peak of few points is wider or narrower by up to one).
double WidthTolerance(const ReflectionSearch& r, const Judged& j) {
  const double step = r.fit.pointCount > 1
                          ? (r.fit.high - r.fit.low) / static_cast<double>(r.fit.pointCount - 1)
                          : 0.0;
  return std::max({kBlendWider * j.width, 3.0 * WidthSu(r, j), step});
}

// How far beyond its limit a line's width lies (above 1: a blend). Only a line with others on
// both sides is judged so: the trend drawn beyond the others, where widths may grow faster
// (a doublet's K-alpha2 wider than the model's at high angle), says too little.
double WidthExcess(const ReflectionSearch& r, const Judged& j) {
  if (!(j.width > 0.0) || !j.between)
    return 0.0;
  return (r.fwhm - j.width) / WidthTolerance(r, j);
}

// What a blend can do to the position that the line's excess height and width allow.
double BlendAllowance(const ReflectionSearch& r, const Judged& j) {
  const double share = std::clamp(1.0 - 1.0 / j.excessHeight, 0.0, kMostForeignShare);
  if (j.excessHeight < kBlendRough || !(j.width > 0.0))
    return 0.0;
  const double told = WidthSu(r, j);
  const double wider = std::max(r.fwhm, j.width + told);
  const double variance = (wider * wider - j.width * j.width) / kWidthOverSigmaSquared;
  return std::sqrt(share / (1.0 - share) * variance);
}

std::vector<std::size_t> FoundIndices(std::span<const ReflectionSearch> reflections) {
  std::vector<std::size_t> found;
  for (std::size_t k = 0; k < reflections.size(); ++k) {
    if (reflections[k].Found())
      found.push_back(k);
  }
  return found;
}

}  // namespace

void JudgeBlends(std::span<ReflectionSearch> reflections, std::span<const FinderLine> lines) {
  while (true) {
    const std::vector<std::size_t> found = FoundIndices(reflections);
    if (found.size() < kJudgedFrom)
      return;
    std::size_t worst = found.front();
    double worstExcess = 1.0;
    PeakVerdict verdict = PeakVerdict::Found;
    for (std::size_t k : found) {
      const Judged j = Judge(reflections, lines, found, k);
      const double taller = j.excessHeight / kBlendTaller;
      const double wider = WidthExcess(reflections[k], j);
      if (std::max(taller, wider) > worstExcess) {
        worst = k;
        worstExcess = std::max(taller, wider);
        verdict = taller >= wider ? PeakVerdict::BlendTaller : PeakVerdict::BlendWider;
      }
    }
    if (verdict == PeakVerdict::Found)
      break;
    reflections[worst].verdict = verdict;
  }
  const std::vector<std::size_t> found = FoundIndices(reflections);
  if (found.size() < kJudgedFrom)
    return;
  std::vector<double> allowances(reflections.size(), 0.0);
  for (std::size_t k : found)
    allowances[k] = BlendAllowance(reflections[k], Judge(reflections, lines, found, k));
  for (std::size_t k : found)
    reflections[k].su = std::hypot(reflections[k].su, allowances[k]);
}

}  // namespace pellum
