#include "peaks/profile_peaks.h"

#include <algorithm>
#include <cmath>

#include "peaks/peak_candidates.h"
#include "peaks/peak_fit.h"
#include "peaks/peak_widths.h"
#include "peaks/radiation_lines.h"

namespace pellum {
namespace {

// The noise is told block by block: counting noise grows with the background, so one figure
// for a whole film would call the noise of its strong background peaks, or miss faint ones
// where the background is low.
constexpr std::size_t kNoiseBlock = 1000;
// Maxima weaker than this over the smoothed noise are noise for certain; the fit decides
// about the rest, as it does for a reference's lines.
constexpr double kCandidateStrength = 3.0;
// A pseudo-Voigt's area over its height and width: the Gaussian's sqrt(pi / (4 ln 2)) and
// the Lorentzian's pi / 2.
constexpr double kGaussianArea = 1.0644670194312262;
constexpr double kLorentzianArea = 1.5707963267948966;

// A shoulder stands within this many widths of the peak it leans on.
constexpr double kShoulderWidths = 3.0;
// The widest peak over the profile's clear width.
constexpr double kWidestOverClear = 25.0;
// Above this two-theta a laboratory film's K-alpha doublets stand apart.
constexpr double kResolvedDoublets = 40.0;

struct Fitted {
  ProfilePeak peak;
  PeakFit fit;
};

struct Block {
  std::span<const ProfilePoint> points;
  double noise = 0.0;
};

std::vector<Block> NoiseBlocks(std::span<const ProfilePoint> points) {
  std::vector<Block> blocks;
  for (std::size_t at = 0; at < points.size(); at += kNoiseBlock) {
    const auto block = points.subspan(at, std::min(kNoiseBlock, points.size() - at));
    blocks.push_back({block, NoiseLevel(block)});
  }
  return blocks;
}

const Block& BlockOf(const std::vector<Block>& blocks, double twoTheta) {
  std::size_t k = 0;
  while (k + 1 < blocks.size() && blocks[k + 1].points.front().twoTheta <= twoTheta)
    ++k;
  return blocks[k];
}

std::vector<PeakCandidate> Candidates(std::span<const ProfilePoint> points,
                                      const std::vector<Block>& blocks, double reach,
                                      double minStrength, double smoothing) {
  std::vector<PeakCandidate> all;
  for (const Block& block : blocks) {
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

// The candidate fitted with its neighbours; a peak when the fit stays where the candidate
// is, stands clear of the noise, has a peak's width and both its flanks in the profile.
// The fit's range, its neighbours' and its K-alpha2's all lie within this of its centre.
double FitSpan(const PeakSearchOptions& o) {
  return 4.0 * o.maxFwhm + (o.kAlpha2 ? 2.0 : 0.0);
}

PeakFitRequest RequestAt(PeakGuess peak, double step, const PeakSearchOptions& o) {
  PeakFitRequest request;
  request.peak = peak;
  request.step = step;
  request.maxFwhm = o.maxFwhm;
  request.kAlpha2 = o.kAlpha2;
  request.kAlpha2Ratio = o.kAlpha2Ratio;
  return request;
}

// The request fitted to near (a stretch of the whole profile, points): a peak when the fit
// stays where it was guessed, stands clear of the noise, has a peak's width and both its
// flanks in the profile.
bool FitAt(std::span<const ProfilePoint> near, const PeakFitRequest& request,
           std::span<const ProfilePoint> points, double noise, const PeakSearchOptions& o,
           Fitted& out) {
  const PeakFit fit = FitPeak(near, request);
  const PeakShape& shape = fit.peak;
  const double height = shape.Height();
  if (!fit.converged || !(height > 0.0))
    return false;
  // Over the noise of the profile there, not what the fit leaves: a blend of three lines
  // fitted two at a time leaves more, yet each line stands as clear. What the fit leaves
  // goes into the su instead. Not below a millionth of the height: a profile without
  // noise is certain, not infinite.
  const double snr = height / std::max(noise, 1e-6 * height);
  const double step = request.step;
  const bool stays =
      std::abs(shape.centre - request.peak.centre) <= std::max(0.75 * shape.fwhm, 2.0 * step);
  const bool flanked = points.front().twoTheta < shape.centre - shape.fwhm &&
                       points.back().twoTheta > shape.centre + shape.fwhm;
  if (snr < o.minSnr || !stays || !flanked || shape.fwhm < std::max(1.5 * step, o.narrowest) ||
      shape.fwhm > o.maxFwhm)
    return false;
  const double su = fit.centreSu > 0.0 && std::isfinite(fit.centreSu)
                        ? fit.centreSu
                        : shape.fwhm / std::max(snr, 1.0);
  // A centre the profile does not tell to a quarter of the width is noise the fit shaped.
  if (su > 0.25 * shape.fwhm)
    return false;
  const double area = shape.fwhm * (kGaussianArea * shape.gaussianHeight +
                                    kLorentzianArea * shape.lorentzianHeight);
  out = {{shape.centre, height, shape.fwhm, area, snr, su, fit.background.At(shape.centre)}, fit};
  return true;
}

// The candidate fitted with the candidates about it as neighbours.
bool FitCandidate(std::span<const ProfilePoint> points, const std::vector<PeakCandidate>& all,
                  std::size_t i, bool shoulder, double noise, double step,
                  const PeakSearchOptions& o, Fitted& out) {
  const PeakCandidate& c = all[i];
  const auto guess = [&](const PeakCandidate& k) {
    return PeakGuess{k.centre, std::clamp(k.fwhm, 2.0 * step, o.maxFwhm)};
  };
  PeakFitRequest request = RequestAt(guess(c), step, o);
  for (std::size_t j = i; j-- > 0 && c.centre - all[j].centre < 3.0 * o.maxFwhm;)
    request.neighbours.push_back(guess(all[j]));
  for (std::size_t j = i + 1; j < all.size() && all[j].centre - c.centre < 3.0 * o.maxFwhm; ++j)
    request.neighbours.push_back(guess(all[j]));
  request.shoulder = shoulder;
  const double span = FitSpan(o);
  return FitAt(PointsBetween(points, c.centre - span, c.centre + span), request, points, noise, o,
               out);
}

// A fitted peak alone, without its background and neighbours, K-alpha2 and all.
PeakFit Alone(const Fitted& f) {
  PeakFit alone = f.fit;
  alone.neighbours.clear();
  alone.background = {};
  return alone;
}

// Each peak of a blend fitted again with its two neighbours, from where the first fits put
// them (a shoulder's candidate is a poor guess of its place and width), the blend's farther
// peaks as fitted taken off the profile first: a line of three close ones is fitted two at a
// time, and the third's flank pulls it.
void RefineBlends(std::span<const ProfilePoint> points, std::vector<Fitted>& fitted,
                  const std::vector<Block>& blocks, double step, const PeakSearchOptions& o) {
  const double span = FitSpan(o);
  std::vector<Fitted> refined = fitted;
  for (std::size_t i = 0; i < fitted.size(); ++i) {
    const double at = fitted[i].peak.position;
    const auto near = PointsBetween(points, at - span, at + span);
    std::vector<ProfilePoint> local(near.begin(), near.end());
    bool third = false;
    for (std::size_t j = 0; j < fitted.size(); ++j) {
      const double reach = span + 10.0 * fitted[j].peak.fwhm;
      if (j + 1 == i || j == i || j == i + 1 || std::abs(fitted[j].peak.position - at) > reach)
        continue;
      const PeakFit alone = Alone(fitted[j]);
      for (ProfilePoint& p : local)
        p.intensity -= alone.At(p.twoTheta);
      third = true;
    }
    const bool paired =
        (i > 0 && at - fitted[i - 1].peak.position < 3.0 * o.maxFwhm) ||
        (i + 1 < fitted.size() && fitted[i + 1].peak.position - at < 3.0 * o.maxFwhm);
    if (!third && !paired)
      continue;
    PeakFitRequest request = RequestAt({at, fitted[i].peak.fwhm}, step, o);
    for (std::size_t j : {i - 1, i + 1})
      if (j < fitted.size() && std::abs(fitted[j].peak.position - at) < 3.0 * o.maxFwhm)
        request.neighbours.push_back({fitted[j].peak.position, fitted[j].peak.fwhm});
    request.shoulder = true;
    Fitted again;
    if (FitAt(local, request, points, BlockOf(blocks, at).noise, o, again))
      refined[i] = std::move(again);
  }
  fitted = std::move(refined);
}

// Two candidates of one peak fit to one centre: the clearer fit stands for it.
void MergeOnePeaksFits(std::vector<Fitted>& fitted) {
  std::vector<Fitted> kept;
  for (Fitted& f : fitted) {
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

// A lower peak where a peak's K-alpha2 stands is that K-alpha2, not a line of its own.
void DropKAlpha2Peaks(std::vector<Fitted>& fitted, double ratio) {
  std::vector<bool> drop(fitted.size(), false);
  for (const Fitted& strong : fitted) {
    const double second = KAlpha2TwoTheta(strong.peak.position, ratio);
    for (std::size_t k = 0; k < fitted.size(); ++k) {
      const ProfilePeak& p = fitted[k].peak;
      drop[k] = drop[k] || (std::abs(p.position - second) < 0.5 * strong.peak.fwhm &&
                            p.height < strong.peak.height);
    }
  }
  std::size_t k = 0;
  std::erase_if(fitted, [&](const Fitted&) { return drop[k++]; });
}

// A film's widths change slowly with angle: a faint peak less than half as wide as the
// clear peaks about it is what a clear peak's fit leaves on its flank, or a noise spike.
void DropNarrowFaintPeaks(std::vector<Fitted>& fitted, double minSnr) {
  constexpr std::size_t kNearby = 5;
  const double clear = 3.0 * minSnr;
  std::vector<std::pair<double, double>> widths;  // position, fwhm of the clear peaks
  for (const Fitted& f : fitted)
    if (f.peak.snr >= clear)
      widths.emplace_back(f.peak.position, f.peak.fwhm);
  if (widths.size() < 3)
    return;
  std::erase_if(fitted, [&](const Fitted& f) {
    if (f.peak.snr >= clear)
      return false;
    std::vector<std::pair<double, double>> near = widths;
    const std::size_t n = std::min(kNearby, near.size());
    std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end(),
                      [&](const auto& a, const auto& b) {
                        return std::abs(a.first - f.peak.position) <
                               std::abs(b.first - f.peak.position);
                      });
    std::vector<double> w;
    for (std::size_t k = 0; k < n; ++k)
      w.push_back(near[k].second);
    std::nth_element(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n / 2), w.end());
    return f.peak.fwhm < 0.5 * w[n / 2];
  });
}

// The fits in order of two-theta, each peak once, none a K-alpha2 or a fit's leftover.
void Settle(std::vector<Fitted>& fitted, const PeakSearchOptions& o) {
  std::sort(fitted.begin(), fitted.end(),
            [](const Fitted& a, const Fitted& b) { return a.peak.position < b.peak.position; });
  MergeOnePeaksFits(fitted);
  if (o.kAlpha2)
    DropKAlpha2Peaks(fitted, o.kAlpha2Ratio);
  DropNarrowFaintPeaks(fitted, o.minSnr);
}

// Every candidate fitted.
std::vector<Fitted> FitAll(std::span<const ProfilePoint> points,
                           const std::vector<PeakCandidate>& all, const std::vector<Block>& blocks,
                           double step, const PeakSearchOptions& o) {
  std::vector<Fitted> fitted;
  for (std::size_t i = 0; i < all.size(); ++i) {
    Fitted f;
    if (FitCandidate(points, all, i, false, BlockOf(blocks, all[i].centre).noise, step, o, f))
      fitted.push_back(std::move(f));
  }
  Settle(fitted, o);
  return fitted;
}

// The profile less the peaks fitted (their K-alpha2 too), each taken within ten widths.
std::vector<ProfilePoint> Residual(std::span<const ProfilePoint> points,
                                   const std::vector<Fitted>& fitted) {
  std::vector<ProfilePoint> rest(points.begin(), points.end());
  for (const Fitted& f : fitted) {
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
                                              const std::vector<Fitted>& fitted,
                                              const std::vector<Block>& blocks, double reach,
                                              const PeakSearchOptions& o) {
  const std::vector<ProfilePoint> rest = Residual(points, fitted);
  std::vector<PeakCandidate> shoulders;
  for (const PeakCandidate& c : Candidates(rest, blocks, reach, o.minSnr, o.smoothing)) {
    bool known = false;
    bool beside = false;  // on a fitted peak's flank: noise elsewhere was judged already
    for (const Fitted& f : fitted) {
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

std::vector<Fitted> FitPeaks(std::span<const ProfilePoint> points,
                             const PeakSearchOptions& options) {
  if (points.size() < 8)
    return {};
  const double step = std::max(TypicalStep(points), kProfileBinWidth);
  const PeakSearchOptions o = AtProfileWidths(points, step, options);
  const std::vector<Block> blocks = NoiseBlocks(points);
  const double reach = 1.5 * o.maxFwhm;
  std::vector<PeakCandidate> all =
      Candidates(points, blocks, reach, std::max(kCandidateStrength, o.minSnr), o.smoothing);
  std::vector<Fitted> fitted = FitAll(points, all, blocks, step, o);
  const std::vector<PeakCandidate> shoulders = ShoulderCandidates(points, fitted, blocks, reach, o);
  if (shoulders.empty()) {
    RefineBlends(points, fitted, blocks, step, o);
    return fitted;
  }
  // The shoulders fitted with every candidate about them, the peaks fitted so far kept; the
  // blends' refit below fits the peaks they lean on again with them.
  std::vector<std::pair<PeakCandidate, bool>> merged;
  for (const PeakCandidate& c : all)
    merged.emplace_back(c, false);
  for (const PeakCandidate& c : shoulders)
    merged.emplace_back(c, true);
  std::stable_sort(merged.begin(), merged.end(),
                   [](const auto& a, const auto& b) { return a.first.centre < b.first.centre; });
  all.clear();
  for (const auto& candidate : merged)
    all.push_back(candidate.first);
  for (std::size_t i = 0; i < all.size(); ++i) {
    Fitted f;
    if (merged[i].second &&
        FitCandidate(points, all, i, true, BlockOf(blocks, all[i].centre).noise, step, o, f))
      fitted.push_back(std::move(f));
  }
  Settle(fitted, o);
  RefineBlends(points, fitted, blocks, step, o);
  return fitted;
}

std::vector<ProfilePeak> PeaksOf(const std::vector<Fitted>& fitted) {
  std::vector<ProfilePeak> peaks;
  for (const Fitted& f : fitted)
    peaks.push_back(f.peak);
  return peaks;
}

// Whether the clearest single peaks are K-alpha doublets, as the finder decides it for a
// reference's lines (ShowsKAlpha2). The doublet shows where it stands apart, at high angles:
// the clearest peaks there tell it, when there are a few; a sample's strongest lines are
// often low, where it blends.
bool ShowKAlpha2(std::span<const ProfilePoint> points, std::vector<Fitted> fitted,
                 const PeakSearchOptions& options) {
  const auto resolved = [](const Fitted& f) { return f.peak.position >= kResolvedDoublets; };
  if (std::count_if(fitted.begin(), fitted.end(), resolved) >= 3)
    std::erase_if(fitted, [&](const Fitted& f) { return !resolved(f); });
  std::vector<ReflectionSearch> found;
  for (const Fitted& f : fitted) {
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
  return ShowsKAlpha2(points, found, finder);
}

}  // namespace

ProfilePeaks FindProfilePeaks(std::span<const ProfilePoint> points,
                              const PeakSearchOptions& options) {
  PeakSearchOptions o = options;
  const bool decide = o.radiationLines == RadiationLines::Auto;
  o.kAlpha2 = o.radiationLines == RadiationLines::KAlpha12;
  std::vector<Fitted> fitted = FitPeaks(points, o);
  if (!decide || !ShowKAlpha2(points, fitted, o))
    return {PeaksOf(fitted), o.kAlpha2};
  o.kAlpha2 = true;
  return {PeaksOf(FitPeaks(points, o)), true};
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
