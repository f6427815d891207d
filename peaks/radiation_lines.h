#pragma once

#include <span>

#include "peaks/finder_types.h"

namespace pellum {

// A peak as seen: its centre (degrees two-theta), height and full width at half maximum.
struct SeenPeak {
  double centre = 0.0;
  double height = 0.0;
  double fwhm = 0.0;
};

// Whether other stands at line's K-alpha2 spot (within a quarter of line's width) with
// K-alpha2's share of its height, 0.3 to 0.8 (half, as the tube makes it, and what the
// shapes and a detector leave of it).
//   line {50, 1000, 0.1}, other {50.15, 500, 0.1} with copper's ratio -> true
bool AtKAlpha2Spot(const SeenPeak& line, const SeenPeak& other, double ratio);

// AtKAlpha2Spot, and about as wide as line (within 1.6 times either way): K-alpha2 itself.
bool StandsAsKAlpha2(const SeenPeak& line, const SeenPeak& other, double ratio);

// Whether a profile shows K-alpha2 (at options.kAlpha2Ratio) beside K-alpha1, told where the
// doublet is resolved and taken for the lines where it blends. Where `telling` or more clear
// lines (height 20 times the noise or more) that a search with single peaks fitted (Found, or
// NotTheReference for a set refused) stand two widths or more from their K-alpha2, the six
// clearest of them tell it: K-alpha2 is shown when more than half have a peak where it stands
// (within a quarter width), 0.3 to 0.8 of their height and about as wide. A line whose
// K-alpha2 spot a taller peak holds cannot tell, nor one standing at a taller line's K-alpha2
// spot as K-alpha2 would (fitted singly, a sample's K-alpha2 lines are lines too). There the
// residuals say nothing: a single peak's range leaves the resolved K-alpha2 out, and a doublet fit
// lays the model's K-alpha2 (as wide as K-alpha1, half as high) on a tube's wider, lower one.
// Otherwise the six clearest lines are fitted again as K-alpha doublets, from where
// the single peak stood, and the doublets are taken when they leave smaller residuals (the median
// of the ratios of the mean squares below 1; a line whose K-alpha2 stands apart gives a ratio
// of a half when a peak stands there as K-alpha2, two when none does). A K-alpha1 profile leaves a
// doublet's K-alpha2 unfilled, most clearly at high angles where it stands apart; a doublet profile
// leaves a single peak lopsided, or a shoulder beside it. The median, not the mean: a reference of
// many lines has some blended with a sample's, whose doublet fit says little, and one such blend
// must not outvote the others.
//
//   silicon with K-alpha2 at half height, step 0.01 -> true
//   the same without K-alpha2                      -> false
//   a benchtop's corundum, doublets resolved from 40 degrees, 0 1 2 blended at 25.6 -> true
//   corundum in a fluorite, zincite and corundum sample, ratios 0.65, 0.79, 0.82, 1.02, 1.60
//   (0 1 2) and 1.77 (1 0 10 beside 1 1 9): median 0.92 -> true
bool ShowsKAlpha2(std::span<const ProfilePoint> points, std::span<const ReflectionSearch> single,
                  const FinderOptions& options, std::size_t telling = 2);

}  // namespace pellum
