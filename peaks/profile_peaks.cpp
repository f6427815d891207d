#include "peaks/profile_peaks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "peaks/peak_candidates.h"
#include "peaks/peak_fit.h"
#include "peaks/peak_widths.h"
#include "peaks/profile_blends.h"
#include "peaks/profile_fits.h"
#include "peaks/radiation_lines.h"

namespace pellum {
namespace {

// Maxima weaker than this over the smoothed noise are noise for certain; the fit decides
// about the rest, as it does for a reference's lines.
constexpr double kCandidateStrength = 3.0;
// A candidate whose smoothed maximum rises less than this share of the threshold's height
// over the valleys beside it is the noise's: a line as clear as the threshold rises more,
// smoothed, and the fits of the noise's maxima were most of the search's time. A shoulder,
// searched in what the peaks fitted leave, stands on its own and rises nearly its height.
constexpr double kLeastCandidateRise = 0.6;
constexpr double kLeastShoulderRise = 0.8;
// A shoulder stands within this many widths of the peak it leans on.
constexpr double kShoulderWidths = 3.0;
// The widest peak over the profile's clear width.
constexpr double kWidestOverClear = 25.0;
// Above this two-theta a laboratory film's K-alpha doublets stand apart.
constexpr double kResolvedDoublets = 40.0;

std::vector<PeakCandidate> Candidates(std::span<const ProfilePoint> points,
                                      const std::vector<NoiseBlock>& blocks, double reach,
                                      double minStrength, double smoothing) {
  std::vector<PeakCandidate> all;
  for (const NoiseBlock& block : blocks) {
    const double low = block.points.front().twoTheta;
    const double high = block.points.back().twoTheta;
    const auto around = PointsBetween(points, low - 2.0 * reach, high + 2.0 * reach);
    for (const PeakCandidate& c :
         FindPeakCandidates(around, low, high, reach, block.noise, minStrength, smoothing)) {
      if (c.centre >= low && c.centre <= high)
        all.push_back(c);
    }
  }
  std::sort(all.begin(), all.end(),
            [](const PeakCandidate& a, const PeakCandidate& b) { return a.centre < b.centre; });
  return all;
}

// Every candidate fitted.
// The share of a search done, told to the caller's progress now and then: once it answers
// false the search stops.
class SearchProgress {
 public:
  SearchProgress(const std::function<bool(double)>& tell, double from, double to)
      : tell_(tell), from_(from), to_(to) {}
  // Whether to go on, done of count fits made.
  bool Go(std::size_t done, std::size_t count) {
    if (!stopped_ && tell_ && count > 0)
      stopped_ =
          !tell_(from_ + (to_ - from_) * static_cast<double>(done) / static_cast<double>(count));
    return !stopped_;
  }
  bool Stopped() const { return stopped_; }

 private:
  const std::function<bool(double)>& tell_;
  double from_;
  double to_;
  bool stopped_ = false;
};

std::vector<FittedPeak> FitAll(std::span<const ProfilePoint> points,
                               const std::vector<PeakCandidate>& all,
                               const std::vector<NoiseBlock>& blocks, double step,
                               const PeakSearchOptions& o, SearchProgress& progress) {
  std::vector<PeakGuess> pool;
  for (const PeakCandidate& c : all)
    pool.push_back(GuessOf(c, step, o));
  std::vector<FittedPeak> fitted;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (!progress.Go(i, pool.size()))
      return {};
    const PeakGuess& guess = pool[i];
    if (all[i].rise < kLeastCandidateRise * o.minSnr * BlockOf(blocks, guess.centre).noise)
      continue;
    FittedPeak f;
    if (FitGuess(points, guess, pool, false, BlockOf(blocks, guess.centre).noise, step, o, f))
      fitted.push_back(std::move(f));
  }
  SettleFits(fitted, o);
  return fitted;
}

// The profile less the peaks fitted (their K-alpha2 too), each taken within ten widths.
std::vector<ProfilePoint> Residual(std::span<const ProfilePoint> points,
                                   const std::vector<FittedPeak>& fitted) {
  std::vector<ProfilePoint> rest(points.begin(), points.end());
  for (const FittedPeak& f : fitted) {
    const PeakFit alone = Alone(f);
    const double reach = 10.0 * f.peak.fwhm;
    const double far = alone.kAlpha2 ? KAlpha2TwoTheta(f.peak.position, alone.kAlpha2Ratio) : 0.0;
    const auto near =
        PointsBetween(points, f.peak.position - reach, std::max(f.peak.position, far) + reach);
    const std::size_t first = static_cast<std::size_t>(near.data() - points.data());
    for (std::size_t k = 0; k < near.size(); ++k)
      rest[first + k].intensity -= alone.At(near[k].twoTheta);
  }
  return rest;
}

// A shoulder does not rise above its taller neighbour's flank, so it is no maximum of the
// profile: it is one of what the peaks fitted leave, and then fitted with them.
std::vector<PeakCandidate> ShoulderCandidates(std::span<const ProfilePoint> points,
                                              const std::vector<FittedPeak>& fitted,
                                              const std::vector<NoiseBlock>& blocks, double reach,
                                              const PeakSearchOptions& o) {
  const std::vector<ProfilePoint> rest = Residual(points, fitted);
  std::vector<PeakCandidate> shoulders;
  for (const PeakCandidate& c : Candidates(rest, blocks, reach, o.minSnr, o.smoothing)) {
    bool known = false;
    bool beside = false;  // on a fitted peak's flank: noise elsewhere was judged already
    for (const FittedPeak& f : fitted) {
      const double distance = std::abs(c.centre - f.peak.position);
      known = known || distance < 0.5 * f.peak.fwhm;
      beside = beside || distance < kShoulderWidths * f.peak.fwhm;
    }
    if (beside && !known)
      shoulders.push_back(c);
  }
  return shoulders;
}

// The options as the profile's own widths set them: a synchrotron's peaks 0.006 degree wide
// are smoothed over less, and fitted within a narrower reach, than a film's.
PeakSearchOptions AtProfileWidths(std::span<const ProfilePoint> points, double step,
                                  PeakSearchOptions o) {
  const ProfileWidths widths = MeasureProfileWidths(points, 1.5 * o.maxFwhm);
  o.smoothing = widths.Smoothing(step);
  o.narrowest = widths.Narrowest(step);
  // A sample's broad lines may be many times a standard's sharp ones, not a hundred.
  if (widths.clear > 0.0)
    o.maxFwhm = std::min(o.maxFwhm, std::max(kWidestOverClear * widths.clear, 10.0 * step));
  return o;
}

std::vector<FittedPeak> FitPeaks(std::span<const ProfilePoint> points,
                                 const PeakSearchOptions& options, SearchProgress& progress) {
  if (points.size() < 8)
    return {};
  const double step = std::max(TypicalStep(points), kProfileBinWidth);
  const PeakSearchOptions o = AtProfileWidths(points, step, options);
  const std::vector<NoiseBlock> blocks = NoiseBlocks(points);
  const double reach = 1.5 * o.maxFwhm;
  std::vector<PeakCandidate> all =
      Candidates(points, blocks, reach, std::max(kCandidateStrength, o.minSnr), o.smoothing);
  std::vector<FittedPeak> fitted = FitAll(points, all, blocks, step, o, progress);
  if (progress.Stopped())
    return {};
  const std::vector<PeakCandidate> shoulders = ShoulderCandidates(points, fitted, blocks, reach, o);
  if (shoulders.empty()) {
    SplitWideBlends(points, fitted, blocks, step, o);
    RefineBlends(points, fitted, blocks, step, o);
    return fitted;
  }
  // The shoulders fitted with the peaks fitted so far about them, as they were fitted (a
  // shoulder's candidates are poor guesses of its neighbours), and kept; the blends' refit
  // below fits the peaks they lean on again with them.
  std::vector<PeakGuess> pool;
  for (const FittedPeak& f : fitted)
    pool.push_back({f.peak.position, f.peak.fwhm});
  for (const PeakCandidate& c : shoulders) {
    if (c.rise < kLeastShoulderRise * o.minSnr * BlockOf(blocks, c.centre).noise)
      continue;
    FittedPeak f;
    if (FitGuess(points, GuessOf(c, step, o), pool, true, BlockOf(blocks, c.centre).noise, step, o,
                 f))
      fitted.push_back(std::move(f));
  }
  SettleFits(fitted, o);
  SplitWideBlends(points, fitted, blocks, step, o);
  RefineBlends(points, fitted, blocks, step, o);
  return fitted;
}

std::vector<ProfilePeak> PeaksOf(const std::vector<FittedPeak>& fitted) {
  std::vector<ProfilePeak> peaks;
  for (const FittedPeak& f : fitted)
    peaks.push_back(f.peak);
  return peaks;
}

// Fitted singly, a doublet that stands apart is two peaks: K-alpha1 and, at its K-alpha2
// spot, one half as high and about as wide. Where three or more of the clear peaks (their
// K-alpha2 would stand ten times the noise) stand a width or more from their K-alpha2 spot,
// and are no such partner themselves, more than half with a partner say the doublets are
// there and fewer than a quarter say they are not; a sample's lines stand at such spots now
// and then by chance, never for most. Otherwise none.
std::optional<bool> PairsShow(const std::vector<FittedPeak>& fitted, double ratio, double minSnr) {
  const auto partner = [&](const FittedPeak& line, const FittedPeak& other) {
    return StandsAsKAlpha2({line.peak.position, line.peak.height, line.peak.fwhm},
                           {other.peak.position, other.peak.height, other.peak.fwhm}, ratio);
  };
  std::size_t clear = 0;
  std::size_t paired = 0;
  for (const FittedPeak& line : fitted) {
    const double apart = KAlpha2TwoTheta(line.peak.position, ratio) - line.peak.position;
    if (line.peak.snr < 4.0 * minSnr || apart < line.peak.fwhm ||
        std::any_of(fitted.begin(), fitted.end(),
                    [&](const FittedPeak& other) { return partner(other, line); }))
      continue;
    ++clear;
    paired += std::any_of(fitted.begin(), fitted.end(),
                          [&](const FittedPeak& other) { return partner(line, other); });
  }
  if (clear < 3)
    return std::nullopt;
  if (2 * paired > clear)
    return true;
  if (4 * paired < clear)
    return false;
  return std::nullopt;
}

// Whether the clearest single peaks are K-alpha doublets, as the finder decides it for a
// reference's lines (ShowsKAlpha2). The doublet shows where it stands apart, at high angles:
// the clearest peaks there tell it, when there are a few; a sample's strongest lines are
// often low, where it blends.
bool ShowKAlpha2(std::span<const ProfilePoint> points, std::vector<FittedPeak> fitted,
                 const PeakSearchOptions& options) {
  if (const std::optional<bool> paired = PairsShow(fitted, options.kAlpha2Ratio, options.minSnr))
    return *paired;
  const auto resolved = [](const FittedPeak& f) { return f.peak.position >= kResolvedDoublets; };
  if (std::count_if(fitted.begin(), fitted.end(), resolved) >= 3)
    std::erase_if(fitted, [&](const FittedPeak& f) { return !resolved(f); });
  std::vector<ReflectionSearch> found;
  for (const FittedPeak& f : fitted) {
    ReflectionSearch r;
    r.verdict = PeakVerdict::Found;
    r.position = f.peak.position;
    r.height = f.peak.height;
    r.fwhm = f.peak.fwhm;
    r.snr = f.peak.snr;
    r.fit = f.fit;
    found.push_back(std::move(r));
  }
  FinderOptions finder;
  finder.maxFwhm = options.maxFwhm;
  finder.kAlpha2Ratio = options.kAlpha2Ratio;
  // A sample's lines, unlike a standard's, stand at one another's K-alpha2 spots by chance:
  // two resolved lines are too few to tell.
  return ShowsKAlpha2(points, found, finder, 3);
}

}  // namespace

ProfilePeaks FindProfilePeaks(std::span<const ProfilePoint> points,
                              const PeakSearchOptions& options) {
  PeakSearchOptions o = options;
  const bool decide = o.radiationLines == RadiationLines::Auto;
  o.kAlpha2 = o.radiationLines == RadiationLines::KAlpha12;
  // With Auto the profile may be searched twice: the first search is told as the first half.
  SearchProgress first(o.progress, 0.0, decide ? 0.5 : 1.0);
  std::vector<FittedPeak> fitted = FitPeaks(points, o, first);
  if (first.Stopped())
    return {{}, false, true};
  if (!decide || !ShowKAlpha2(points, fitted, o))
    return {PeaksOf(fitted), o.kAlpha2, false};
  o.kAlpha2 = true;
  SearchProgress second(o.progress, 0.5, 1.0);
  fitted = FitPeaks(points, o, second);
  if (second.Stopped())
    return {{}, false, true};
  return {PeaksOf(fitted), true, false};
}

std::vector<ProfilePeak> SamplePeaksOf(std::span<const ProfilePeak> peaks,
                                       const LineSearch& search) {
  std::vector<ProfilePeak> sample;
  for (const ProfilePeak& p : peaks) {
    bool standard = false;
    for (const ReflectionSearch& r : search.lines) {
      standard = standard || (r.Found() && std::abs(p.position - r.position) <
                                               std::max(0.5 * r.fwhm, 3.0 * r.su));
    }
    if (!standard)
      sample.push_back(p);
  }
  return sample;
}

}  // namespace pellum
