#include "peaks/line_finder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "peaks/blend_checks.h"
#include "peaks/intensity_scale.h"
#include "peaks/line_set_check.h"
#include "peaks/radiation_lines.h"
#include "peaks/reflection_checks.h"
#include "peaks/window_search.h"

namespace pellum {
namespace {

// Readings end below this two-theta (the film's range): a line found beyond it, on a film
// whose offset lifts a line near the end of the reference, is no reading.
constexpr double kReadingLimit = 100.0;

// Lines at least this strong (of the strongest, 100) place the common offset; weaker ones
// would let a sample's many lines agree with the reference's many faint ones.
constexpr double kOffsetLineIntensity = 10.0;

// The lines searched: every one, or the kMostSearchedLines strongest.
std::vector<bool> Searched(const LineSet& set) {
  std::vector<bool> searched(set.lines.size(), true);
  if (set.lines.size() <= kMostSearchedLines)
    return searched;
  std::vector<std::size_t> order(set.lines.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return set.lines[a].intensity > set.lines[b].intensity;
  });
  for (std::size_t i = kMostSearchedLines; i < order.size(); ++i)
    searched[order[i]] = false;
  return searched;
}

// Whether the zone's points reach from below to above the line's window's middle, a few on
// each side: a profile that ends before it, or has a gap there, does not cover it.
bool CoversWindow(const Zone& zone, const ReflectionSearch& r) {
  constexpr std::ptrdiff_t kPointsEachSide = 3;
  const auto byTwoTheta = [](const ProfilePoint& p, double x) { return p.twoTheta < x; };
  const double middle = 0.5 * (r.windowLow + r.windowHigh);
  const auto low =
      std::lower_bound(zone.points.begin(), zone.points.end(), r.windowLow, byTwoTheta);
  const auto mid = std::lower_bound(low, zone.points.end(), middle, byTwoTheta);
  const auto high = std::lower_bound(mid, zone.points.end(), r.windowHigh, byTwoTheta);
  return mid - low >= kPointsEachSide && high - mid >= kPointsEachSide;
}

// What each line's search reads of the profile, whatever the radiation lines: its zone
// (points, step, noise, candidates) and the candidates that place the common offset. Worked
// out once for both searches of RadiationLines::Auto.
struct LineZones {
  std::vector<bool> searched;
  std::vector<double> references;
  std::vector<Zone> zones;
  std::vector<std::vector<PeakCandidate>> offsetCandidates;
  double coarsestStep = 0.0;
};

LineZones ReadZones(std::span<const ProfilePoint> points, const LineSet& set,
                    const FinderOptions& o) {
  const std::size_t n = set.lines.size();
  LineZones z;
  z.searched = Searched(set);
  z.references.resize(n);
  z.zones.resize(n);
  z.offsetCandidates.resize(n);
  const ProfileWidths widths = MeasureProfileWidths(points, 1.5 * o.maxFwhm);
  ProfileScan scan(points);
  for (std::size_t k = 0; k < n; ++k) {
    z.references[k] = set.lines[k].twoTheta;
    if (!z.searched[k])
      continue;
    z.zones[k] = MakeZone(scan, points, z.references[k], o, widths);
    z.coarsestStep = std::max(z.coarsestStep, z.zones[k].step);
    if (set.lines[k].intensity < kOffsetLineIntensity)
      continue;
    for (const PeakCandidate& c : z.zones[k].candidates) {
      if (std::abs(c.centre - z.references[k]) <= o.maxOffset)
        z.offsetCandidates[k].push_back(c);
    }
  }
  return z;
}

LineSearch SearchLines(std::span<const ProfilePoint> points, const LineSet& set, const LineZones& z,
                       const FinderOptions& o) {
  const std::size_t n = set.lines.size();
  const std::vector<bool>& searched = z.searched;
  const std::vector<double>& references = z.references;
  const std::vector<Zone>& zones = z.zones;
  const double coarsestStep = z.coarsestStep;
  LineSearch search;
  search.lines.resize(n);
  search.offset = EstimateFilmOffset(references, z.offsetCandidates,
                                     {std::max(0.05, 2.0 * coarsestStep), o.maxScale});
  std::vector<double> predicted(n);
  for (std::size_t k = 0; k < n; ++k) {
    ReflectionSearch& r = search.lines[k];
    predicted[k] = PlaceWindow(r, references[k], search.offset, o);
    if (searched[k])
      SearchWindow(r, zones[k], predicted[k], o);
  }
  CheckAcross(search.lines, predicted, o, coarsestStep);
  // A broad, faint peak's candidate may start a fit on a bump of its top: a second look at
  // each window left empty starts from the width of the peaks found.
  if (const double width = MedianFoundWidth(search.lines); width > 0.0) {
    bool again = false;
    for (std::size_t k = 0; k < n; ++k) {
      ReflectionSearch& r = search.lines[k];
      if (searched[k] && !r.Found() && r.verdict != PeakVerdict::AtProfileEdge) {
        SearchWindow(r, zones[k], predicted[k], o, width);
        again = again || r.Found();
      }
    }
    if (again)
      CheckAcross(search.lines, predicted, o, coarsestStep);
  }
  for (ReflectionSearch& r : search.lines) {
    if (r.Found() && r.position >= kReadingLimit)
      r.verdict = PeakVerdict::AtProfileEdge;
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (searched[k] && CoversWindow(zones[k], search.lines[k]) &&
        (!search.strongestCovered ||
         set.lines[k].intensity > set.lines[*search.strongestCovered].intensity))
      search.strongestCovered = k;
  }
  search.kAlpha2 = o.radiationLines == RadiationLines::KAlpha12;
  DropUnlikeReference(search.lines, set.lines);
  JudgeBlends(search.lines, set.lines);
  if (search.FoundCount() >= 2)
    search.check = CheckLineSet(search.lines, set, points, predicted, o);
  if (search.Refused()) {
    for (ReflectionSearch& r : search.lines) {
      if (r.Found())
        r.verdict = PeakVerdict::NotTheReference;
    }
  }
  return search;
}

}  // namespace

int LineSearch::FoundCount() const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [](const ReflectionSearch& r) { return r.Found(); }));
}

std::vector<TwoThetaSpan> LinesReach(const LineSet& set, const FinderOptions& options) {
  const FinderOptions o = Bounded(options);
  const double reach = o.maxOffset + o.window + 2.0 * o.maxFwhm;
  std::vector<TwoThetaSpan> spans;
  for (const FinderLine& line : set.lines)
    spans.push_back({line.twoTheta - reach, line.twoTheta + reach});
  for (const FinderLine& line : set.lookAlike)
    spans.push_back({line.twoTheta - reach, line.twoTheta + reach});
  return spans;
}

LineSearch FindReferenceLines(std::span<const ProfilePoint> profile, const LineSet& set,
                              const FinderOptions& options) {
  // Intensities of one size, whatever the profile's unit; heights are given back in it.
  const double intensityScale = IntensityScale(profile);
  const std::vector<ProfilePoint> points = ScaledIntensities(profile, intensityScale);
  FinderOptions o = Bounded(options);
  o.kAlpha2Ratio = set.kAlpha2Ratio;
  const bool doublets = set.kAlpha2Ratio > 0.0;
  if (!doublets)
    o.radiationLines = RadiationLines::KAlpha1;
  const LineZones zones = ReadZones(points, set, o);
  LineSearch search;
  if (o.radiationLines != RadiationLines::Auto) {
    search = SearchLines(points, set, zones, o);
  } else {
    o.radiationLines = RadiationLines::KAlpha1;
    search = SearchLines(points, set, zones, o);
    const bool usable = !search.Refused() && search.FoundCount() >= 2;
    if (ShowsKAlpha2(points, search.lines, o)) {
      o.radiationLines = RadiationLines::KAlpha12;
      search = SearchLines(points, set, zones, o);
    } else if (!usable) {
      // Beside a strong sample the clearest peaks may be the sample's: where single peaks
      // give no set, the doublets' set is taken when its own peaks show K-alpha2.
      o.radiationLines = RadiationLines::KAlpha12;
      LineSearch pairs = SearchLines(points, set, zones, o);
      if (!pairs.Refused() && pairs.FoundCount() >= 2 && ShowsKAlpha2(points, pairs.lines, o))
        search = std::move(pairs);
    }
  }
  for (ReflectionSearch& r : search.lines) {
    r.height /= intensityScale;
    ScaleFit(r.fit, 1.0 / intensityScale);
  }
  return search;
}

bool FindLinesInProfile(const std::string& path, const LineSet& set, const FinderOptions& options,
                        LineSearch& search, MessageSink& messages) {
  std::vector<ProfilePoint> points;
  if (!ReadProfileFile(path, LinesReach(set, options), points, messages, {options.block}))
    return false;
  search = FindReferenceLines(points, set, options);
  return true;
}

}  // namespace pellum
