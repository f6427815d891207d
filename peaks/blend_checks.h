#pragma once

// The checks of a found line against the rest of its set, for a blend with a sample line that
// its fit took for one peak: a height or width the others do not make it, and what a blend it
// cannot tell could do to its position.

#include <span>

#include "peaks/finder_types.h"
#include "peaks/line_finder.h"

namespace pellum {

// A found line is a blend when its area (height times width) over its relative intensity is
// more than this many times what the others' trend gives it: a film's intensities are rough
// (its equal heights put silicon's 4 0 0 at 2.8 times), a sample line four times as high on
// it makes five.
inline constexpr double kBlendTaller = 3.5;
// A found line is a blend when it is wider than the others' width trend by this share, by
// three times its width's own su (two of its position's su, or two widths over its clarity
// where a peak's shape trades with its width; the others' scatter about the trend) and by a
// step: two lines of one height half a width apart fit as one 20 % wider.
inline constexpr double kBlendWider = 0.15;

// With five or more found, each is compared with the straight lines that the others draw, by
// two-theta, through their widths (the six nearest it: widths grow with angle faster beyond
// than at first) and through the logarithms of their areas over their relative intensities
// (the height's excess the smaller of that over their trend and over their middle): the one
// furthest beyond kBlendTaller is BlendTaller, or beyond kBlendWider BlendWider (only
// between others: beyond them the widths may grow faster than a line, as a doublet's wider
// K-alpha2 makes them at high angle, or a low angle's asymmetry), and so on while five
// remain. Of those left, a line 1.5 times as tall as the trend or more
// has its su grow by what a blend can do that its excess height and width allow: a share f
// of its area a sample line's (1 - 1 / excess), at the distance d that its width allows
// within one su of its own (f (1 - f) d^2 the excess of its squared width over 8 ln 2), moves
// it by f d.
//
//   silicon's six of one width 0.1, 3 1 1 0.125 wide          -> 3 1 1 BlendWider
//   silicon's six at its intensities, 3 3 1 five times as high -> 3 3 1 BlendTaller
void JudgeBlends(std::span<ReflectionSearch> reflections, std::span<const FinderLine> lines);

}  // namespace pellum
