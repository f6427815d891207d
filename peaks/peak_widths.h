#pragma once

// How wide a profile's peaks are, told by the profile itself: how far its candidates are
// smoothed and how narrow a fitted peak may be.

#include <span>

#include "peaks/profile_points.h"

namespace pellum {

// The width of a profile's clear peaks and what follows from it. A laboratory film's peaks
// are 0.04 to 0.3 degree wide, a synchrotron's or a high-resolution instrument's 0.003 to
// 0.01: no fixed width tells a peak from a spike in both. Every peak of one instrument is at
// least as wide as its resolution, so the narrowest of the clearest peaks sets the scale (a
// sample's broad lines beside a standard's sharp ones do not); a peak far narrower than it (a
// noise spike, a count gone wrong) or narrower than the step (one point does not make a peak)
// is none.
struct ProfileWidths {
  // The clear peaks' width, degrees: the narrowest quarter's of the strongest, and the
  // narrowest one's (0 when the profile has no clear peak).
  double clear = 0.0;
  double sharpest = 0.0;

  // How far on each side the candidates are smoothed: 0.02 degree, or half the clear width
  // where that is less, and never below 1.2 steps (noise must not split a peak).
  //   clear 0.1, step 0.01 -> 0.02     clear 0.006, step 0.001 -> 0.003
  //   clear 0 (none), step 0.001 -> 0.02
  double Smoothing(double step) const;

  // The narrowest width a fitted peak may have: a step, and two fifths of the sharpest clear
  // peak's width up to 0.01 degree (narrower than any film's peaks); two steps when no peak is
  // clear; never below floor (the finder's minFwhm).
  //   sharpest 0.1, step 0.008 -> 0.01    sharpest 0.006, step 0.001 -> 0.0024
  //   sharpest 0.006, step 0.005 -> 0.005 none clear, step 0.001 -> 0.002
  double Narrowest(double step, double floor = 0.0) const;
};

// The clear peaks' width of points sorted by two-theta: each maximum of the profile,
// smoothed over 1.2 steps, that rises twenty times the smoothed noise above its
// surroundings (within reach degrees) is measured at half that rise, and of the twenty
// strongest that are at least two steps wide, the narrowest quarter's width and the
// narrowest one's are taken.
//
//   peaks 0.006 wide at steps of 0.001 (and one spike) -> clear about 0.006
//   noise alone                                        -> clear 0
ProfileWidths MeasureProfileWidths(std::span<const ProfilePoint> points, double reach);

}  // namespace pellum
