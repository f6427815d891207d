#pragma once

#include <span>

#include "peaks/film_offset.h"

#include "peaks/line_finder.h"

namespace pellum {

// Whether the lines found are the reference's, before they may calibrate a film.

// A line of relative intensity at or above this share of the strongest line the profile
// covers is one of the strong lines that must be found; below kWeakLineShare a line not
// found refuses nothing. A quarter holds CeO2's 2 0 0 (29 %), which silicon, 0.36 % larger
// and within a film's scale of it, lacks.
inline constexpr double kStrongLineShare = 0.25;
inline constexpr double kWeakLineShare = 0.05;
// The look-alike lines looked at, the lowest in two-theta first.
inline constexpr std::size_t kMostLookAlikeLines = 20;

// How far from the line at maxScale a set's positions may lie before the scale they need
// is told apart from it, at least: beyond a film's own bends and a faint peak's error.
inline constexpr double kScaleTolerance = 0.04;

// Whether the profile goes 0.3 degree (three points) to each side of at, flat there or not
// (a profile whose background was subtracted is 0 between its peaks).
bool CoversPlace(std::span<const ProfilePoint> points, double at);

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
SetMeasures MeasureSet(std::span<const ReflectionSearch> reflections,
                       std::span<const ProfilePoint> points, double maxScale);

// Whether a clear peak (minSnr), at least a fifth of strongestArea (height times width),
// stands within tolerance of at: fitted from width, K-alpha doublets as options say.
bool StrongLineAt(std::span<const ProfilePoint> points, double at, double tolerance, double width,
                  double step, double strongestArea, const FinderOptions& options);

// A found line holds a sample line when it is far stronger (height times width) than the
// reference makes it beside a found line: more than twice one that should be at least twice
// as strong, or stronger than one that should be at least twelve times as strong (silicon's
// 4 0 0, a tenth of 1 1 1, may match it on a film: a film's intensities are rough).
//
//   LaB6 2 1 0 (42) of area 900 beside 1 1 0 (100) of area 100 -> 2 1 0 UnlikeReference
//   corundum 0 0 6 (1) of area 60 beside 1 0 4 (100) of area 100 -> 0 0 6 UnlikeReference
void DropUnlikeReference(std::span<ReflectionSearch> found, std::span<const FinderLine> lines);

// The checks of a set of two or more found, in this order:
// - the scale: the least-squares line through their offsets needs a scale beyond maxScale,
//   and the line at maxScale leaves one further than their positions tell apart (0.04
//   degree, or the step): OtherPhaseScale (fluorite beside silicon is 0.8 %);
// - a strong line (a fifth of the strongest found) within tolerance of a look-alike line
//   covered by the profile (none within three tolerances of the reference's own lines):
//   LookAlikeLines;
// - two found where the profile covers more than two lines of kWeakLineShare or more:
//   TooFewLines;
// - the strongest line the profile covers not found, and no clear peak where it stands (one
//   a sample line spoiled counts): NotStrongest;
// - a strong line the profile covers without a clear peak where it stands (a spoiled one
//   counts), or fewer than half of them found (spoiled ones do not count here: a set whose
//   strong lines are all spoiled is most likely another phase's): StrongLinesMissing.
// predicted is where the film's offset puts each line.
SetCheck CheckLineSet(std::span<const ReflectionSearch> found, const LineSet& set,
                      std::span<const ProfilePoint> points, std::span<const double> predicted,
                      const FinderOptions& options);

}  // namespace pellum
