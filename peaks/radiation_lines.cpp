#include "peaks/radiation_lines.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "peaks/peak_candidates.h"
#include "peaks/peak_fit.h"

namespace pellum {
namespace {

// How many of the clearest lines tell it.
constexpr std::size_t kProbes = 6;
// K-alpha2 stands apart from K-alpha1 from this many widths on: there the profile shows it
// as a peak of its own, or shows nothing.
constexpr double kResolvedWidths = 2.0;
// A peak is K-alpha2 when it stands within this share of the width of its place, at this
// share of K-alpha1's height (half, as the tube makes it, and what the lines' shapes and a
// detector's response leave of it), and about as wide.
constexpr double kKAlpha2Place = 0.25;
constexpr double kKAlpha2LeastShare = 0.3;
constexpr double kKAlpha2MostShare = 0.8;
constexpr double kKAlpha2WidthRatio = 1.6;
// A line tells it when K-alpha2, half its height, would still be clear: its own height over
// the noise at least this many times minSnr.
constexpr double kClearForKAlpha2 = 4.0;

// Whether K-alpha2 stands apart from the line's K-alpha1 by kResolvedWidths or more.
bool Resolved(const ReflectionSearch& r, double ratio) {
  return KAlpha2TwoTheta(r.position, ratio) - r.position >= kResolvedWidths * r.fwhm;
}

// What stands where the line's K-alpha2 would: K-alpha2 as it would stand there, nothing
// like it, or a peak taller than K-alpha2 can be (another line, which hides whether it is
// there). A single peak fitted there, with K-alpha1 and the line's other neighbours beside
// it.
enum class AtKAlpha2 { Stands, Absent, Hidden };

AtKAlpha2 WhatStandsAtKAlpha2(std::span<const ProfilePoint> points, const ReflectionSearch& r,
                              const FinderOptions& options) {
  const double at = KAlpha2TwoTheta(r.position, options.kAlpha2Ratio);
  PeakFitRequest request;
  request.step = std::max(TypicalStep(PointsBetween(points, r.position - r.fwhm, at + r.fwhm)),
                          kProfileBinWidth);
  request.peak = {at, r.fwhm};
  request.neighbours.push_back({r.position, r.fwhm});
  for (const PeakShape& neighbour : r.fit.neighbours) {
    if (std::abs(neighbour.centre - at) >= 0.5 * r.fwhm)
      request.neighbours.push_back({neighbour.centre, neighbour.fwhm});
  }
  request.maxFwhm = options.maxFwhm;
  // K-alpha2 is K-alpha1's shoulder: fitted alone first, it would slide onto K-alpha1's flank
  // or narrow onto the noise there.
  request.shoulder = true;
  const PeakFit fit = FitPeak(points, request);
  if (!fit.converged)
    return AtKAlpha2::Absent;
  const SeenPeak line{r.position, r.height, r.fwhm};
  const SeenPeak there{fit.peak.centre, fit.peak.Height(), fit.peak.fwhm};
  if (StandsAsKAlpha2(line, there, options.kAlpha2Ratio))
    return AtKAlpha2::Stands;
  const bool placed = r.height > 0.0 && std::abs(there.centre - at) <= kKAlpha2Place * r.fwhm;
  return placed && there.height / r.height > kKAlpha2MostShare ? AtKAlpha2::Hidden
                                                               : AtKAlpha2::Absent;
}

bool KAlpha2Stands(std::span<const ProfilePoint> points, const ReflectionSearch& r,
                   const FinderOptions& options) {
  return WhatStandsAtKAlpha2(points, r, options) == AtKAlpha2::Stands;
}

// Whether the line stands where a taller one's K-alpha2 would, as K-alpha2 would: then it
// may be that K-alpha2, fitted as a line of its own, and says nothing of its own K-alpha2.
bool AtAnothersKAlpha2(const ReflectionSearch& r, std::span<const ReflectionSearch> lines,
                       double ratio) {
  return std::any_of(lines.begin(), lines.end(), [&](const ReflectionSearch& other) {
    return AtKAlpha2Spot({other.position, other.height, other.fwhm}, {r.position, r.height, r.fwhm},
                         ratio);
  });
}

// Where two or more of the clearest lines stand apart from their K-alpha2, those lines tell
// whether the profile shows it: more than half of those that can tell with K-alpha2 in
// place. A line whose K-alpha2 a taller line hides cannot tell, nor one that may itself be
// a taller line's K-alpha2 (a busy sample's lines, all fitted as single peaks). None when
// fewer than `least` can tell.
std::optional<bool> ResolvedLinesShow(std::span<const ProfilePoint> points,
                                      std::span<const ReflectionSearch> single,
                                      const FinderOptions& options, std::size_t least) {
  std::vector<const ReflectionSearch*> resolved;
  for (const ReflectionSearch& r : single) {
    if ((r.Found() || r.verdict == PeakVerdict::NotTheReference) && r.fwhm > 0.0 &&
        r.snr >= kClearForKAlpha2 * options.minSnr && Resolved(r, options.kAlpha2Ratio) &&
        !AtAnothersKAlpha2(r, single, options.kAlpha2Ratio))
      resolved.push_back(&r);
  }
  if (resolved.size() < least)
    return std::nullopt;
  std::sort(resolved.begin(), resolved.end(),
            [](const ReflectionSearch* a, const ReflectionSearch* b) { return a->snr > b->snr; });
  std::size_t standing = 0;
  std::size_t telling = 0;
  for (const ReflectionSearch* r : resolved) {
    if (telling == kProbes)
      break;
    const AtKAlpha2 at = WhatStandsAtKAlpha2(points, *r, options);
    telling += at != AtKAlpha2::Hidden;
    standing += at == AtKAlpha2::Stands;
  }
  if (telling < least)
    return std::nullopt;
  return 2 * standing > telling;
}

}  // namespace

bool AtKAlpha2Spot(const SeenPeak& line, const SeenPeak& other, double ratio) {
  const double share = other.height / line.height;
  return line.height > 0.0 &&
         std::abs(KAlpha2TwoTheta(line.centre, ratio) - other.centre) <=
             kKAlpha2Place * line.fwhm &&
         share >= kKAlpha2LeastShare && share <= kKAlpha2MostShare;
}

bool StandsAsKAlpha2(const SeenPeak& line, const SeenPeak& other, double ratio) {
  return AtKAlpha2Spot(line, other, ratio) && other.fwhm <= kKAlpha2WidthRatio * line.fwhm &&
         kKAlpha2WidthRatio * other.fwhm >= line.fwhm;
}

bool ShowsKAlpha2(std::span<const ProfilePoint> points, std::span<const ReflectionSearch> single,
                  const FinderOptions& options, std::size_t telling) {
  if (const std::optional<bool> shown = ResolvedLinesShow(points, single, options, telling))
    return *shown;
  // The clearest few tell it: the doublet fits cost more than the search's own.
  std::vector<const ReflectionSearch*> fitted;
  for (const ReflectionSearch& r : single) {
    if ((r.Found() || r.verdict == PeakVerdict::NotTheReference) && r.fit.residualRms > 0.0 &&
        !AtAnothersKAlpha2(r, single, options.kAlpha2Ratio)) {
      fitted.push_back(&r);
    }
  }
  std::sort(fitted.begin(), fitted.end(),
            [](const ReflectionSearch* a, const ReflectionSearch* b) { return a->snr > b->snr; });
  fitted.resize(std::min(fitted.size(), kProbes));
  std::vector<double> logRatios;
  for (const ReflectionSearch* probe : fitted) {
    const ReflectionSearch& r = *probe;
    // Where K-alpha2 stands apart the residuals say nothing (ResolvedLinesShow): the peak there
    // votes, as a ratio of a half or of two.
    if (r.fwhm > 0.0 && Resolved(r, options.kAlpha2Ratio)) {
      logRatios.push_back((KAlpha2Stands(points, r, options) ? -1.0 : 1.0) * std::log(2.0));
      continue;
    }
    const auto byTwoTheta = [](const ProfilePoint& p, double x) { return p.twoTheta < x; };
    const auto first = std::lower_bound(points.begin(), points.end(), r.fit.low, byTwoTheta);
    const auto last = std::lower_bound(first, points.end(), r.fit.high, byTwoTheta);
    PeakFitRequest request;
    request.step = std::max(TypicalStep({first, last}), kProfileBinWidth);
    request.peak = {r.position, r.fwhm};
    // Both fits without a neighbour where K-alpha2 would stand: a single peak fitted with
    // its resolved K-alpha2 as a neighbour would fit as well as the doublet.
    const double own = KAlpha2TwoTheta(r.position, options.kAlpha2Ratio);
    for (const PeakShape& neighbour : r.fit.neighbours) {
      if (std::abs(neighbour.centre - own) >= 0.5 * r.fwhm) {
        request.neighbours.push_back({neighbour.centre, neighbour.fwhm});
      }
    }
    request.maxFwhm = options.maxFwhm;
    request.kAlpha2Ratio = options.kAlpha2Ratio;
    const PeakFit single = FitPeak(points, request);
    request.kAlpha2 = true;
    const PeakFit doublet = FitPeak(points, request);
    if (single.converged && doublet.converged && single.residualRms > 0.0 &&
        doublet.residualRms > 0.0) {
      logRatios.push_back(2.0 * std::log(doublet.residualRms / single.residualRms));
    }
  }
  if (logRatios.empty())
    return false;
  std::sort(logRatios.begin(), logRatios.end());
  const std::size_t middle = logRatios.size() / 2;
  const double median = logRatios.size() % 2 == 1
                            ? logRatios[middle]
                            : 0.5 * (logRatios[middle - 1] + logRatios[middle]);
  return median < 0.0;
}

}  // namespace pellum
