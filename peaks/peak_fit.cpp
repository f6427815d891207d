#include "peaks/peak_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "peaks/peak_least_squares.h"

namespace pellum {
namespace {

constexpr int kRounds = 4;

struct Range {
  std::size_t first = 0;
  std::size_t last = 0;  // one past
  double low = 0.0;
  double high = 0.0;
};

Range PointsWithin(std::span<const ProfilePoint> points, double low, double high) {
  const auto byTwoTheta = [](const ProfilePoint& point, double x) { return point.twoTheta < x; };
  const auto first = std::lower_bound(points.begin(), points.end(), low, byTwoTheta);
  const auto last =
      std::upper_bound(first, points.end(), high,
                       [](double x, const ProfilePoint& point) { return x < point.twoTheta; });
  return {static_cast<std::size_t>(first - points.begin()),
          static_cast<std::size_t>(last - points.begin()), low, high};
}

// The nearest neighbour on each side whose flank (1.5 widths) reaches the peak's range,
// and that is not the peak itself (closer than `apart` times its width). A shoulder's range
// runs on to its K-alpha2 with doublets, and any peak's that asks (besideKAlpha2): a line
// beside it there is fitted with it.
std::vector<PeakGuess> ReachingNeighbours(const PeakGuess& peak,
                                          const std::vector<PeakGuess>& others, double reach,
                                          double apart, const PeakFitRequest& request) {
  const auto second = [&](double centre) {
    return request.kAlpha2 && (request.shoulder || request.besideKAlpha2)
               ? KAlpha2TwoTheta(centre, request.kAlpha2Ratio)
               : centre;
  };
  std::optional<PeakGuess> below;
  std::optional<PeakGuess> above;
  for (const PeakGuess& other : others) {
    const double distance = std::abs(other.centre - peak.centre);
    const double flank = 1.5 * other.fwhm;
    const bool reaches = other.centre - flank <= second(peak.centre) + reach &&
                         other.centre + flank >= peak.centre - reach;
    if (distance < apart * peak.fwhm || !reaches) {
      continue;
    }
    std::optional<PeakGuess>& side = other.centre < peak.centre ? below : above;
    if (!side || distance < std::abs(side->centre - peak.centre)) {
      side = other;
    }
  }
  std::vector<PeakGuess> reaching;
  for (const std::optional<PeakGuess>& side : {below, above}) {
    if (side) {
      reaching.push_back(*side);
    }
  }
  return reaching;
}

// The rounds of one fit: the range follows the fitted peak until it holds the same points.
PeakFit FitRounds(std::span<const ProfilePoint> points, const PeakGuess& guess,
                  const std::vector<PeakGuess>& neighbours, double step, double maxFwhm,
                  bool kAlpha2, double ratio) {
  PeakFit fit;
  fit.kAlpha2 = kAlpha2;
  fit.kAlpha2Ratio = ratio;
  std::vector<double> p(kBackgroundParameters + kShapeParameters * (1 + neighbours.size()), 0.0);
  const auto place = [&p](std::size_t k, const PeakGuess& g) {
    p[kBackgroundParameters + k * kShapeParameters + 1] = 0.5;
    p[kBackgroundParameters + k * kShapeParameters + 2] = g.centre;
    p[kBackgroundParameters + k * kShapeParameters + 3] = g.fwhm;
  };
  place(0, guess);
  for (std::size_t k = 0; k < neighbours.size(); ++k) {
    place(k + 1, neighbours[k]);
  }

  PeakProblem problem;
  problem.widths = {0.5 * step, 2.0 * maxFwhm};
  problem.kAlpha2 = kAlpha2;
  problem.kAlpha2Ratio = ratio;
  // Room for every round's bounds and the neighbours' shapes at once: a search makes tens of
  // thousands of fits.
  problem.centres.reserve(1 + neighbours.size());
  fit.neighbours.reserve(neighbours.size());
  Range previous{0, 0, 0.0, 0.0};
  for (int round = 0; round < kRounds; ++round) {
    const PeakShape peak = PeakShapeAt(p, 0);
    const double reach = std::max(1.5 * peak.fwhm, 5.0 * step);
    double low = peak.centre - reach;
    double high = (kAlpha2 ? KAlpha2TwoTheta(peak.centre, ratio) : peak.centre) + reach;
    problem.centres = {{low, high}};
    for (const PeakGuess& neighbour : neighbours) {
      const double around = std::max(neighbour.fwhm, 2.0 * step);
      problem.centres.push_back({neighbour.centre - around, neighbour.centre + around});
      low = std::min(low, neighbour.centre - around);
      high = std::max(high, neighbour.centre + around);
    }
    const Range range = PointsWithin(points, low, high);
    if (round > 0 && range.first == previous.first && range.last == previous.last) {
      break;
    }
    previous = range;
    const std::size_t count = range.last - range.first;
    problem.points = points.subspan(range.first, count);
    problem.origin = 0.5 * (low + high);
    problem.halfRange = 0.5 * (high - low);
    if (count < p.size() + 3 || !SolveHeights(p, problem)) {
      return PeakFit{};
    }
    const double squares = MinimiseSquares(p, problem);
    fit.converged = std::isfinite(squares);
    fit.low = low;
    fit.high = high;
    fit.pointCount = count;
    fit.residualRms = std::sqrt(squares / static_cast<double>(count - p.size()));
    fit.background = {problem.origin, p[0], p[1] / problem.halfRange};
  }
  fit.peak = PeakShapeAt(p, 0);
  fit.centreSu = CentreUncertainty(p, problem);
  for (std::size_t k = 0; k < neighbours.size(); ++k) {
    fit.neighbours.push_back(PeakShapeAt(p, k + 1));
  }
  return fit;
}

}  // namespace

PeakFit FitPeak(std::span<const ProfilePoint> points, const PeakFitRequest& request) {
  const double step = request.step > 0.0 ? request.step : kProfileBinWidth;
  // The peak alone first. Fitted alone, a peak takes in the flanks of close neighbours
  // and comes out too wide; so neighbours down to 0.4 of that width are fitted with it,
  // and those then closer than 0.8 of its width as fitted with them were bumps of the
  // peak itself, not peaks: it is fitted again without them.
  const PeakFit alone = FitRounds(points, request.peak, {}, step, request.maxFwhm, request.kAlpha2,
                                  request.kAlpha2Ratio);
  const PeakGuess peak = alone.converged && !request.shoulder
                             ? PeakGuess{alone.peak.centre, alone.peak.fwhm}
                             : request.peak;
  const double reach = std::max(1.5 * peak.fwhm, 5.0 * step);
  std::vector<PeakGuess> others = request.neighbours;
  if (request.kAlpha2 && !request.shoulder) {
    // A candidate where the peak's own K-alpha2 stands is that line, not a neighbour.
    const double own = KAlpha2TwoTheta(peak.centre, request.kAlpha2Ratio);
    std::erase_if(others,
                  [&](const PeakGuess& g) { return std::abs(g.centre - own) < 0.5 * peak.fwhm; });
  }
  const std::vector<PeakGuess> neighbours = ReachingNeighbours(peak, others, reach, 0.4, request);
  if (neighbours.empty()) {
    return alone;
  }
  const PeakFit together = FitRounds(points, peak, neighbours, step, request.maxFwhm,
                                     request.kAlpha2, request.kAlpha2Ratio);
  if (!together.converged) {
    return alone;
  }
  const PeakGuess fitted{together.peak.centre, together.peak.fwhm};
  std::vector<PeakGuess> apart = ReachingNeighbours(fitted, neighbours, reach, 0.8, request);
  // A neighbour the fit gave no height, or laid on the peak, is no peak: the two would
  // cancel each other to fit the noise.
  std::erase_if(apart, [&](const PeakGuess& g) {
    const auto k = static_cast<std::size_t>(
        std::find_if(neighbours.begin(), neighbours.end(),
                     [&](const PeakGuess& n) { return n.centre == g.centre; }) -
        neighbours.begin());
    const PeakShape& shape = together.neighbours[k];
    return !(shape.Height() > 0.0) || std::abs(shape.centre - together.peak.centre) <
                                          0.5 * std::min(shape.fwhm, together.peak.fwhm);
  });
  if (apart.size() == neighbours.size()) {
    return together;
  }
  if (apart.empty()) {
    return alone;
  }
  const PeakFit fewer =
      FitRounds(points, peak, apart, step, request.maxFwhm, request.kAlpha2, request.kAlpha2Ratio);
  return fewer.converged ? fewer : alone;
}

double PeakFit::At(double twoTheta) const {
  const auto doublet = [this](const PeakShape& shape, double x) {
    double y = shape.At(x);
    if (kAlpha2) {
      PeakShape second = shape;
      second.centre = KAlpha2TwoTheta(shape.centre, kAlpha2Ratio);
      second.gaussianHeight *= kKAlpha2HeightShare;
      second.lorentzianHeight *= kKAlpha2HeightShare;
      y += second.At(x);
    }
    return y;
  };
  double y = background.At(twoTheta) + doublet(peak, twoTheta);
  for (const PeakShape& neighbour : neighbours) {
    y += doublet(neighbour, twoTheta);
  }
  return y;
}

}  // namespace pellum
