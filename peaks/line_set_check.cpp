#include "peaks/line_set_check.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "calib/hkl_text.h"
#include "peaks/film_offset.h"
#include "peaks/line_readings.h"
#include "peaks/line_sums.h"
#include "peaks/look_alike_evidence.h"
#include "peaks/peak_candidates.h"
#include "peaks/peak_fit.h"

namespace pellum {
namespace {

// With two lines alone, one other clear peak near them is a sample's line; more make a pair
// that matches by chance likely.
constexpr int kMostOtherPeaksForTwo = 1;

// How far on each side of a reflection's place the profile must go to cover it.
constexpr double kCoverReach = 0.3;
constexpr std::size_t kCoverPoints = 3;

double Area(const ReflectionSearch& r) {
  return r.height * r.fwhm;
}

// How far from the line at maxScale a set's positions may lie before the scale they need
// is told apart from it, at least: beyond a film's own bends and a faint peak's error.
constexpr double kScaleTolerance = 0.04;

// The offsets of the found reflections against true two-theta - the pivot, by least
// squares; the scale held within maxScale gives the spread of what is left.
struct SetLine {
  double shift = 0.0;
  double scale = 0.0;
  double boundedHalfSpread = 0.0;

  double At(double t) const { return t + shift + scale * (t - FilmOffset::kOffsetPivot); }
};

// What the set check measures of the found before its checks: the profile's step, the
// line through their offsets, their median width (the upper of two middles), how near a place a
// line is looked for, and whether the scale they need is another phase's (beyond maxScale, and told
// apart from it by more than kScaleTolerance or the step): OtherPhaseScale.
struct SetMeasures {
  double step = 0.0;
  SetLine line;
  double width = 0.0;
  double tolerance = 0.0;
  bool otherPhaseScale = false;
};

// Whether the profile goes 0.3 degree (three points) to each side of at, flat there or not
// (a profile whose background was subtracted is 0 between its peaks).
bool CoversPlace(std::span<const ProfilePoint> points, double at) {
  return PointsBetween(points, at - kCoverReach, at).size() >= kCoverPoints &&
         PointsBetween(points, at, at + kCoverReach).size() >= kCoverPoints;
}

SetLine FitSetLine(std::span<const ReflectionSearch> reflections, double maxScale) {
  LineSums sums;
  for (const ReflectionSearch& r : reflections) {
    if (r.Found())
      sums.Add(r.reference - FilmOffset::kOffsetPivot, r.position - r.reference);
  }
  SetLine line;
  line.scale = sums.Slope();
  line.shift = sums.Intercept(line.scale);
  const double bounded = std::clamp(line.scale, -maxScale, maxScale);
  double low = 0.0, high = 0.0;
  bool first = true;
  for (const ReflectionSearch& r : reflections) {
    if (r.Found()) {
      const double left =
          r.position - r.reference - bounded * (r.reference - FilmOffset::kOffsetPivot);
      low = first ? left : std::min(low, left);
      high = first ? left : std::max(high, left);
      first = false;
    }
  }
  line.boundedHalfSpread = 0.5 * (high - low);
  return line;
}

double SetMedianWidth(std::span<const ReflectionSearch> reflections) {
  std::vector<double> widths;
  for (const ReflectionSearch& r : reflections) {
    if (r.Found()) {
      widths.push_back(r.fwhm);
    }
  }
  std::sort(widths.begin(), widths.end());
  return widths.empty() ? 0.0 : widths[widths.size() / 2];
}

// What the set check measures of the found before its checks.
SetMeasures MeasureSet(std::span<const ReflectionSearch> reflections,
                       std::span<const ProfilePoint> points, double maxScale) {
  SetMeasures m;
  m.step = std::max(TypicalStep(points), kProfileBinWidth);
  m.line = FitSetLine(reflections, maxScale);
  m.otherPhaseScale = std::abs(m.line.scale) > maxScale &&
                      m.line.boundedHalfSpread > std::max(kScaleTolerance, m.step);
  m.width = SetMedianWidth(reflections);
  m.tolerance = std::max({0.05, 2.0 * m.step, 0.5 * m.width});
  return m;
}

// The area (height times width) of the largest clear peak (minSnr) within tolerance of at,
// fitted from width, K-alpha doublets as options say; 0 when none stands there.
double ClearPeakAreaAt(std::span<const ProfilePoint> points, double at, double tolerance,
                       double width, double step, const FinderOptions& o) {
  const std::span<const ProfilePoint> zone =
      PointsBetween(points, at - o.window - 2.0 * o.maxFwhm, at + o.window + 2.0 * o.maxFwhm);
  const double noise = NoiseLevel(zone);
  const std::vector<PeakCandidate> candidates =
      FindPeakCandidates(zone, at - o.window, at + o.window, 1.5 * o.maxFwhm, noise, 3.0);
  double largest = 0.0;
  for (const PeakCandidate& c : candidates) {
    if (std::abs(c.centre - at) > tolerance) {
      continue;
    }
    PeakFitRequest request;
    request.peak = {c.centre, std::clamp(width, 2.0 * step, o.maxFwhm)};
    for (const PeakCandidate& other : candidates) {
      if (&other != &c) {
        request.neighbours.push_back({other.centre, std::clamp(other.fwhm, 2.0 * step, o.maxFwhm)});
      }
    }
    request.step = step;
    request.maxFwhm = o.maxFwhm;
    request.kAlpha2 = o.radiationLines == RadiationLines::KAlpha12;
    request.kAlpha2Ratio = o.kAlpha2Ratio;
    const PeakFit fit = FitPeak(zone, request);
    const double height = fit.peak.Height();
    if (fit.converged && height > 0.0 && std::abs(fit.peak.centre - at) <= tolerance &&
        height >= o.minSnr * std::max({noise, fit.residualRms, 1e-6 * height})) {
      largest = std::max(largest, height * fit.peak.fwhm);
    }
  }
  return largest;
}

// Clear peaks other than the lines found within the finder's reach of each line found: the
// peaks among which two lines could be picked. Smoothed over half the set's width (at most
// 0.02 degree, at least 1.2 steps), so that a synchrotron's peaks stay apart.
int OtherClearPeaks(std::span<const ReflectionSearch> found, std::span<const ProfilePoint> points,
                    const SetMeasures& m, const FinderOptions& o) {
  int others = 0;
  const double smoothing = std::min(0.02, std::max(1.2 * m.step, 0.5 * m.width));
  for (const ReflectionSearch& r : found) {
    if (!r.Found())
      continue;
    const double low = r.position - o.maxOffset;
    const double high = r.position + o.maxOffset;
    const std::span<const ProfilePoint> zone =
        PointsBetween(points, low - 2.0 * o.maxFwhm, high + 2.0 * o.maxFwhm);
    for (const PeakCandidate& c : FindPeakCandidates(zone, low, high, 1.5 * o.maxFwhm,
                                                     NoiseLevel(zone), o.minSnr, smoothing))
      others += std::abs(c.centre - r.position) > m.tolerance ? 1 : 0;
  }
  return others;
}

// A clear peak there, even one a sample line spoiled, shows the line; only an empty window
// lacks it.
bool Seen(const ReflectionSearch& r) {
  return r.verdict == PeakVerdict::Found || r.verdict == PeakVerdict::Shared ||
         r.verdict == PeakVerdict::OffTheLine || r.verdict == PeakVerdict::UnlikeReference ||
         r.verdict == PeakVerdict::BlendTaller || r.verdict == PeakVerdict::BlendWider;
}

// Whether a look-alike line at t stands clear of every line of the reference: a peak there
// must not be the reference's own.
bool ApartFromLines(double t, std::span<const FinderLine> lines, double distance) {
  return std::none_of(lines.begin(), lines.end(), [&](const FinderLine& line) {
    return std::abs(line.twoTheta - t) < distance;
  });
}

// A look-alike line that shows its phase, and where the set's line puts it.
struct ShownLine {
  FinderLine line;
  double at = 0.0;
};

// Whether the look-alike phase's own lines stand in the profile as that phase would show them
// (LookAlikePhaseShown), at the first kMostLookAlikeLines that the profile covers away from the
// reference's own lines (a peak there must not be the reference's): a cell of one's own far
// larger than a standard's would otherwise have a fit tried at each of thousands.
std::optional<ShownLine> LookAlikeShown(const LineSet& set, std::span<const ProfilePoint> points,
                                        const SetMeasures& m, double strongestArea,
                                        const FinderOptions& o) {
  std::vector<ShownLine> looked;
  std::vector<LookAlikeEvidence> evidence;
  const std::size_t first = std::min(set.lookAlike.size(), kMostLookAlikeLines);
  for (const FinderLine& extra : std::span(set.lookAlike).first(first)) {
    const double at = m.line.At(extra.twoTheta);
    if (ApartFromLines(extra.twoTheta, set.lines, std::max(3.0 * m.tolerance, 2.0 * m.width)) &&
        CoversPlace(points, at)) {
      looked.push_back({extra, at});
      evidence.push_back(
          {ClearPeakAreaAt(points, at, m.tolerance, m.width, m.step, o), extra.intensity});
    }
  }
  const std::optional<std::size_t> shown = LookAlikePhaseShown(evidence, strongestArea);
  if (!shown)
    return std::nullopt;
  return looked[*shown];
}

}  // namespace

void DropUnlikeReference(std::span<ReflectionSearch> found, std::span<const FinderLine> lines) {
  std::vector<bool> unlike(found.size(), false);
  for (std::size_t j = 0; j < found.size(); ++j) {
    if (!found[j].Found())
      continue;
    for (std::size_t i = 0; i < found.size() && !unlike[j]; ++i) {
      if (!found[i].Found())
        continue;
      const double strongerBy = lines[i].intensity / std::max(lines[j].intensity, 1e-9);
      unlike[j] = (strongerBy >= 2.0 && Area(found[j]) > 2.0 * Area(found[i])) ||
                  (strongerBy >= 12.0 && Area(found[j]) > Area(found[i]));
    }
  }
  for (std::size_t j = 0; j < found.size(); ++j) {
    if (unlike[j])
      found[j].verdict = PeakVerdict::UnlikeReference;
  }
}

SetCheck CheckLineSet(std::span<const ReflectionSearch> found, const LineSet& set,
                      std::span<const ProfilePoint> points, std::span<const double> predicted,
                      const FinderOptions& o) {
  SetCheck check;
  std::vector<bool> covered(found.size(), false);
  double strongestCovered = 0.0;
  double strongestArea = 0.0;
  int foundCount = 0;
  bool allStrongSeen = true;
  for (std::size_t k = 0; k < found.size(); ++k) {
    covered[k] = CoversPlace(points, predicted[k]);
    if (covered[k] && set.lines[k].intensity > strongestCovered) {
      strongestCovered = set.lines[k].intensity;
      check.strongest = k;
    }
    if (found[k].Found()) {
      ++foundCount;
      strongestArea = std::max(strongestArea, Area(found[k]));
    }
  }
  for (std::size_t k = 0; k < found.size(); ++k) {
    if (!covered[k])
      continue;
    if (set.lines[k].intensity >= kWeakLineShare * strongestCovered)
      ++check.covered;
    if (set.lines[k].intensity >= kStrongLineShare * strongestCovered) {
      ++check.strongCovered;
      check.strongFound += found[k].Found() ? 1 : 0;
      allStrongSeen = allStrongSeen && Seen(found[k]);
    }
  }
  check.strongestFound = strongestCovered == 0.0 || Seen(found[check.strongest]);
  const SetMeasures m = MeasureSet(found, points, o.maxScale);
  check.scale = m.line.scale;
  if (m.otherPhaseScale) {
    check.refusal = SetRefusal::OtherPhaseScale;
    return check;
  }
  if (const std::optional<ShownLine> shown = LookAlikeShown(set, points, m, strongestArea, o)) {
    check.refusal = SetRefusal::LookAlikeLines;
    check.extraHkl = HklText(shown->line.h, shown->line.k, shown->line.l);
    check.extraPosition = shown->at;
    return check;
  }
  if (foundCount == 2 && check.covered > 2) {
    check.refusal = SetRefusal::TooFewLines;
  } else if (!check.strongestFound) {
    check.refusal = SetRefusal::NotStrongest;
  } else if (!allStrongSeen || 2 * check.strongFound < check.strongCovered) {
    check.refusal = SetRefusal::StrongLinesMissing;
  } else if (foundCount == 2 &&
             (check.otherPeaks = OtherClearPeaks(found, points, m, o)) > kMostOtherPeaksForTwo) {
    // Two lines fit any offset, and a profile with a peak every fraction of a degree holds a
    // pair in the right places by chance: a synchrotron's LaB6 puts two at silicon's 1 1 1 and
    // 2 2 0 for Cu, 0.3 degree off.
    check.refusal = SetRefusal::ChanceLines;
  }
  return check;
}

}  // namespace pellum
