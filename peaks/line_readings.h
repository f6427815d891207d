#pragma once

// The texts of a search for a reference's lines: each reading, the readings as one list, why a
// set was refused.

#include <string>
#include <string_view>

#include "peaks/line_finder.h"

namespace pellum {

// A found line's reading as an entry takes it, with four decimals, and "-1" (not available)
// for one not found.
//
//   found at 28.44233 -> "28.4423"        not found -> "-1"
std::string ReadingText(const ReflectionSearch& reflection);

// A found position's standard uncertainty with four decimals, rounded up (never shown
// smaller than it is, and at least 0.0001).
//   su 0.00031 -> "0.0004"      su 0.000002 -> "0.0001"
std::string UncertaintyText(const ReflectionSearch& reflection);

// A found reading with its uncertainty, as the window's message shows it; "-1" for one not
// found.
//   "28.3650 ± 0.0004"
std::string ReadingWithUncertaintyText(const ReflectionSearch& reflection);

// Why a line not found was dropped, when a blend with a sample line took its place; empty
// otherwise.
//   BlendTaller -> "blend-taller"     BlendWider -> "blend-wider"     NoPeak -> ""
std::string_view BlendText(const ReflectionSearch& reflection);

// One reading per line as pellum-cli's --two-theta takes them, "-1" for one not found.
//   "21.5567,30.5821,-1,43.6112"
std::string TwoThetaListText(const LineSearch& search);

// Why the set found may not calibrate the film, empty when it may:
//   "lines of another phase near the positions of CeO2 SRM 674b: 0.9 % scale"
//   "lines of a look-alike phase: 2 0 0 at 33.08, where silicon has none"
//   "only two lines, though the profile covers 9"
//   "only two lines, not the strongest of silicon"
//   "the strongest line in the profile of LaB6 SRM 660c, 1 1 0, not found", and why when it can be
//   told (NotFoundText): "...: no line within 0.60 degree of 30.38, where 1 1 0 is looked for"
//   "strong lines found of silicon: 2 of 3 in the profile"
std::string RefusalText(const LineSearch& search, const LineSet& set);

// Why line k of the set, searched in a window the profile covers, was not found, empty when it
// was found or its peak was dropped by a check across the lines (their texts say why):
//   a fit narrower than the window takes -> "the peaks are narrower than 0.0100 degree, the
//     least this profile's step and clear peaks allow: 1 1 0 at 8.0566 is 0.0055 wide"
//   wider than a peak may be             -> "the peak found is unlike the profile's in width:
//                                            1 1 1 at 28.4423 is 0.7000 wide"
//   no peak in the window                -> "no line within 0.60 degree of 28.44, where 1 1 1
//                                            is looked for"
//   a peak below minSnr                  -> "the peak found is faint: 1 1 1 at 28.4423, 3.2
//                                            times the noise"
std::string NotFoundText(const LineSearch& search, const LineSet& set, std::size_t k);

// NotFoundText of the strongest line whose window the profile covers (empty when there is
// none): why a profile gave fewer than two lines.
std::string FewLinesText(const LineSearch& search, const LineSet& set);

// A caption of the search's failures (texts::kNotLinesOf, kTooFewLinesOf, kNoLineFoundOf)
// with the reference's material:
//   kNotLinesOf, "silicon" -> "The lines found are not those of silicon!"
std::string CaptionOf(std::string_view head, std::string_view material);

}  // namespace pellum
