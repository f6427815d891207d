#include "peaks/profile_blends.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "peaks/radiation_lines.h"

namespace pellum {
namespace {

// Peaks blend when they stand within this many widths of the wider: their flanks meet.
constexpr double kBlendWidths = 4.0;

// The fits in order of two-theta, each peak once: two candidates of one peak fit to one
// centre, and the clearer fit stands for it.
void OrderAndMergeFits(std::vector<FittedPeak>& fitted) {
  std::sort(fitted.begin(), fitted.end(), [](const FittedPeak& a, const FittedPeak& b) {
    return a.peak.position < b.peak.position;
  });
  std::vector<FittedPeak> kept;
  for (FittedPeak& f : fitted) {
    if (!kept.empty() && f.peak.position - kept.back().peak.position <
                             0.5 * std::min(f.peak.fwhm, kept.back().peak.fwhm)) {
      if (f.peak.snr > kept.back().peak.snr)
        kept.back() = std::move(f);
      continue;
    }
    kept.push_back(std::move(f));
  }
  fitted = std::move(kept);
}

// A lower peak where a peak's K-alpha2 stands is that K-alpha2, not a line of its own. The
// tallest are taken first, and a peak that is itself a K-alpha2 has none: a line's K-alpha2
// fitted as a peak would take the next line, at its own K-alpha2 spot, with it.
void DropKAlpha2Peaks(std::vector<FittedPeak>& fitted, double ratio) {
  std::vector<std::size_t> tallestFirst(fitted.size());
  for (std::size_t k = 0; k < fitted.size(); ++k)
    tallestFirst[k] = k;
  std::stable_sort(tallestFirst.begin(), tallestFirst.end(), [&](std::size_t a, std::size_t b) {
    return fitted[a].peak.height > fitted[b].peak.height;
  });
  std::vector<bool> drop(fitted.size(), false);
  for (std::size_t s : tallestFirst) {
    if (drop[s])
      continue;
    const ProfilePeak& strong = fitted[s].peak;
    const double second = KAlpha2TwoTheta(strong.position, ratio);
    for (std::size_t k = 0; k < fitted.size(); ++k) {
      const ProfilePeak& p = fitted[k].peak;
      drop[k] = drop[k] ||
                (std::abs(p.position - second) < 0.5 * strong.fwhm && p.height < strong.height);
    }
  }
  std::size_t k = 0;
  std::erase_if(fitted, [&](const FittedPeak&) { return drop[k++]; });
}

// The clear peaks' widths (those standing three times the threshold), to tell a peak's
// width against those about it: a film's widths change slowly with angle.
class ClearWidths {
 public:
  ClearWidths(const std::vector<FittedPeak>& fitted, double minSnr) : clear_(3.0 * minSnr) {
    for (const FittedPeak& f : fitted)
      if (f.peak.snr >= clear_)
        widths_.emplace_back(f.peak.position, f.peak.fwhm);
  }
  bool Clear(const FittedPeak& f) const { return f.peak.snr >= clear_; }
  // The median width of the five clear peaks nearest to, 0 with fewer than three.
  double Near(double at) const {
    constexpr std::size_t kNearby = 5;
    if (widths_.size() < 3)
      return 0.0;
    std::vector<std::pair<double, double>> near = widths_;
    const std::size_t n = std::min(kNearby, near.size());
    std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end(),
                      [&](const auto& a, const auto& b) {
                        return std::abs(a.first - at) < std::abs(b.first - at);
                      });
    std::vector<double> w;
    for (std::size_t k = 0; k < n; ++k)
      w.push_back(near[k].second);
    std::nth_element(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n / 2), w.end());
    return w[n / 2];
  }

 private:
  double clear_;
  std::vector<std::pair<double, double>> widths_;  // position, fwhm
};

// A faint peak less than half as wide as the clear peaks about it is what a clear peak's
// fit leaves on its flank, or a noise spike.
void DropNarrowFaintPeaks(std::vector<FittedPeak>& fitted, double minSnr) {
  const ClearWidths widths(fitted, minSnr);
  std::erase_if(fitted, [&](const FittedPeak& f) {
    return !widths.Clear(f) && f.peak.fwhm < 0.5 * widths.Near(f.peak.position);
  });
}

// The two peaks a blend's fit from two guesses puts nearest the guesses: each fitted with
// the other as its neighbour, from where the better of the two fits put them.
bool FitPair(std::span<const ProfilePoint> points, PeakGuess left, PeakGuess right,
             const std::vector<NoiseBlock>& blocks, double step, const PeakSearchOptions& o,
             FittedPeak& first, FittedPeak& second) {
  const double at = 0.5 * (left.centre + right.centre);
  const double span = FitSpan(o);
  const auto near = PointsBetween(points, at - span, at + span);
  const double noise = BlockOf(blocks, at).noise;
  const auto pairRequest = [&](PeakGuess peak, PeakGuess other) {
    PeakFitRequest request = RequestAt(peak, step, o);
    request.neighbours = {other};
    request.shoulder = true;
    return request;
  };
  // Either fit may lose its neighbour to the peak: the one that leaves less holds both.
  const PeakFit a = FitPeak(near, pairRequest(left, right));
  const PeakFit b = FitPeak(near, pairRequest(right, left));
  const double low = left.centre - right.fwhm;
  const double high = right.centre + right.fwhm;
  const bool aHolds = a.converged && a.neighbours.size() == 1;
  const bool bHolds = b.converged && b.neighbours.size() == 1;
  if (!aHolds && !bHolds)
    return false;
  const bool takeA = aHolds && (!bHolds || WeightedSquares(points, a, low, high, noise) <=
                                               WeightedSquares(points, b, low, high, noise));
  const PeakFit& pair = takeA ? a : b;
  PeakGuess one{pair.peak.centre, pair.peak.fwhm};
  PeakGuess two{pair.neighbours[0].centre, pair.neighbours[0].fwhm};
  if (two.centre < one.centre)
    std::swap(one, two);
  return FitAt(near, pairRequest(one, two), points, noise, o, first) == FitOutcome::Peak &&
         FitAt(near, pairRequest(two, one), points, noise, o, second) == FitOutcome::Peak &&
         second.peak.position - first.peak.position >
             0.5 * std::min(first.peak.fwhm, second.peak.fwhm);
}

}  // namespace

// Each peak of a blend (a neighbour within four widths) fitted again with its blended
// neighbours, from where the first fits put
// them (a shoulder's candidate is a poor guess of its place and width), the blend's farther
// peaks as fitted taken off the profile first: a line of three close ones is fitted two at a
// time, and the third's flank pulls it.
void RefineBlends(std::span<const ProfilePoint> points, std::vector<FittedPeak>& fitted,
                  const std::vector<NoiseBlock>& blocks, double step, const PeakSearchOptions& o) {
  const double span = FitSpan(o);
  std::vector<FittedPeak> refined = fitted;
  // Two peaks blend when their flanks meet: within four widths of the wider.
  const auto blended = [&](std::size_t i, std::size_t j) {
    return j < fitted.size() &&
           std::abs(fitted[j].peak.position - fitted[i].peak.position) <
               std::min(kBlendWidths * std::max(fitted[i].peak.fwhm, fitted[j].peak.fwhm),
                        3.0 * o.maxFwhm);
  };
  for (std::size_t i = 0; i < fitted.size(); ++i) {
    if (!blended(i, i - 1) && !blended(i, i + 1))
      continue;
    const double at = fitted[i].peak.position;
    const auto near = PointsBetween(points, at - span, at + span);
    std::vector<ProfilePoint> local(near.begin(), near.end());
    for (std::size_t j = 0; j < fitted.size(); ++j) {
      const double reach = span + 10.0 * fitted[j].peak.fwhm;
      if (j + 1 == i || j == i || j == i + 1 || std::abs(fitted[j].peak.position - at) > reach)
        continue;
      const PeakFit alone = Alone(fitted[j]);
      for (ProfilePoint& p : local)
        p.intensity -= alone.At(p.twoTheta);
    }
    PeakFitRequest request = RequestAt({at, fitted[i].peak.fwhm}, step, o);
    for (std::size_t j : {i - 1, i + 1})
      if (blended(i, j))
        request.neighbours.push_back({fitted[j].peak.position, fitted[j].peak.fwhm});
    request.shoulder = true;
    FittedPeak again;
    if (FitAt(local, request, points, BlockOf(blocks, at).noise, o, again) == FitOutcome::Peak)
      refined[i] = std::move(again);
  }
  // A refit may move a peak past its neighbour, or onto it: the peaks are put in order of
  // two-theta again and one peak's two fits merged, or a listing would go back in two-theta
  // and name one line twice.
  OrderAndMergeFits(refined);
  fitted = std::move(refined);
}

// A fit half as wide again as the clear peaks about it, that two peaks of their width fit
// far better, is two lines too close for the profile to show two maxima (a width and a
// half apart, their K-alpha doublets interleaved): the two stand in its place.
void SplitWideBlends(std::span<const ProfilePoint> points, std::vector<FittedPeak>& fitted,
                     const std::vector<NoiseBlock>& blocks, double step,
                     const PeakSearchOptions& o) {
  constexpr double kWide = 1.5;
  // The least gain in chi-square: a single line fitted as two gains about the four
  // parameters more, a pair fitted as one hundreds.
  constexpr double kGain = 25.0;
  const ClearWidths widths(fitted, o.minSnr);
  std::vector<FittedPeak> split;
  for (const FittedPeak& f : fitted) {
    const double width = widths.Near(f.peak.position);
    const double at = f.peak.position;
    FittedPeak first;
    FittedPeak second;
    if (width > 0.0 && f.peak.fwhm >= kWide * width &&
        FitPair(points, {at - 0.3 * f.peak.fwhm, width}, {at + 0.3 * f.peak.fwhm, width}, blocks,
                step, o, first, second) &&
        std::max(first.peak.fwhm, second.peak.fwhm) < 0.8 * f.peak.fwhm) {
      const double noise = BlockOf(blocks, at).noise;
      const double low = at - f.peak.fwhm;
      const double high = at + f.peak.fwhm;
      const double one = WeightedSquares(points, f.fit, low, high, noise);
      const double two = WeightedSquares(points, first.fit, low, high, noise);
      if (one - two > kGain && two < 0.7 * one) {
        split.push_back(std::move(first));
        split.push_back(std::move(second));
        continue;
      }
    }
    split.push_back(f);
  }
  // A half of a split may stand where a shoulder's fit stood already.
  OrderAndMergeFits(split);
  fitted = std::move(split);
}

// The fits in order of two-theta, each peak once, none a K-alpha2 or a fit's leftover.
void SettleFits(std::vector<FittedPeak>& fitted, const PeakSearchOptions& o) {
  OrderAndMergeFits(fitted);
  if (o.kAlpha2)
    DropKAlpha2Peaks(fitted, o.kAlpha2Ratio);
  DropNarrowFaintPeaks(fitted, o.minSnr);
}

}  // namespace pellum
