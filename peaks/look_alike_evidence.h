#pragma once

// Whether the peaks at a look-alike phase's own lines show that phase, or are a sample's lines
// that happen to stand there.

#include <cstddef>
#include <optional>
#include <span>

namespace pellum {

// What the profile shows at one line of a look-alike phase that the reference lacks, where
// the set's line puts it.
struct LookAlikeEvidence {
  // The clear peak standing there: its area (height times width), 0 when none does.
  double area = 0.0;
  // The line's relative intensity in the look-alike phase of one atom per lattice point
  // (its strongest line 100); 0 when not known.
  double intensity = 0.0;
};

// A look-alike line is as strong as the phase may make it when its area is at most this many
// times what a phase of one atom per lattice point gives it beside the strongest line found
// (intensity / 100 of that line's area). A fluorite-type phase's anions weaken its own lines
// against that (CaF2's 2 0 0 nearly vanishes, CeO2's is 0.6 of it); a film's intensities are
// rough. A sample line far stronger is the sample's.
inline constexpr double kLookAlikeExcess = 2.0;
// The lines of one phase stand in one proportion to what the one-atom phase gives them: their
// ratios lie within this factor of each other (CeO2's within 1.2, SrF2's within 1.6: the
// light anion's share falls with the angle; a film's intensities add their roughness).
inline constexpr double kLookAlikeSpread = 2.5;
// The phase shows itself by a strong line, a fifth of the strongest found (a fluorite-type
// oxide's 2 0 0 is about a third of its 1 1 1).
inline constexpr double kStrongLookAlikeShare = 0.2;

// Which line shows the look-alike phase, the strongest of those that do; none when the peaks
// are not there as the phase would show them: that needs two or more of its lines as strong as
// it may make them, in one proportion (kLookAlikeSpread), one of them strong, and no line of
// its that would be strong in that proportion without a peak. One sample line at one of its
// places, or a line far stronger than the phase makes it, shows no phase. lines are those the
// profile covers; strongestArea is the strongest found line's area.
//
//   silicon's 1 1 1 of area 100; a fluorite-type oxide's 2 0 0 (49), 2 2 2 (11.5), 4 2 0 (15)
//   of areas 29, 8, 9                                  -> 0 (2 0 0)
//   areas 30, 0, 0 (one sample line at 2 0 0)          -> none
//   areas 0, 9, 10 (2 0 0, the phase's strongest, lacking)  -> none
//   areas 300, 8, 0 (2 0 0 a strong sample line)       -> none
std::optional<std::size_t> LookAlikePhaseShown(std::span<const LookAlikeEvidence> lines,
                                               double strongestArea);

}  // namespace pellum
