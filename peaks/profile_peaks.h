#pragma once

// Every peak of a film's profile: the sample's lines, found and fitted with the finder's own
// peak model, and set apart from the standard's lines the finder found.

#include <functional>
#include <span>
#include <vector>

#include "peaks/line_finder.h"
#include "peaks/peak_shape.h"
#include "peaks/profile_points.h"

namespace pellum {

// A peak of the profile: K-alpha1's centre (degrees two-theta), its height above the
// background, full width at half maximum, area (K-alpha1's alone, height times degrees),
// height over the noise there, the centre's standard uncertainty and the background under it.
struct ProfilePeak {
  double position = 0.0;
  double height = 0.0;
  double fwhm = 0.0;
  double area = 0.0;
  double snr = 0.0;
  double su = 0.0;
  double background = 0.0;
};

// A peak a crystallographer marks by eye stands five times its noise above the background;
// below about four the noise makes peaks of its own. The threshold lies between: a peak
// five times its noise reads a little lower or higher as the noise falls on it, and one read
// at 4.5 is still found nineteen times in twenty.
inline constexpr double kDefaultMinPeakSnr = 4.5;

struct PeakSearchOptions {
  double minSnr = kDefaultMinPeakSnr;
  double maxFwhm = 0.5;
  // Whether each peak is fitted as a K-alpha doublet (K-alpha2 at kAlpha2Ratio, half as
  // high), whose K-alpha2 is never a peak of its own; with Auto, when the clearest peaks
  // fit better so.
  RadiationLines radiationLines = RadiationLines::Auto;
  double kAlpha2Ratio = kKAlpha2WavelengthRatio;
  // What the search settles on, for its own parts: the doublets, and from the profile's own
  // widths (ProfileWidths) how far candidates are smoothed and how narrow a peak may be.
  bool kAlpha2 = false;
  double smoothing = 0.02;
  double narrowest = 0.0;
  // Told the share of the search done (0 to 1) before each fit; answering false stops the
  // search, which then finds nothing (a window's Cancel). The search runs on the caller's
  // thread: what this does to tell a window is the caller's.
  std::function<bool(double)> progress;
};

struct ProfilePeaks {
  std::vector<ProfilePeak> peaks;  // in order of two-theta
  bool kAlpha2 = false;            // fitted as K-alpha doublets
  bool stopped = false;            // the progress said stop: no peaks
};

// The points of a whole profile as the finder reads them (binned, sorted): every two-theta a
// film or a diffractometer records.
inline constexpr TwoThetaSpan kWholeProfile{0.0, 180.0};

// The peaks of points (sorted by two-theta), in order of two-theta: each candidate fitted
// with its neighbours (FitPeak), kept when it converges where it was, stands minSnr above
// the local noise, is wider than a step and no wider than maxFwhm and has both flanks in
// the profile; two fits of one peak are one; a faint peak less than half as wide as the
// clear ones about it is a fit's leftover. Then what the peaks fitted leave is searched
// again for shoulders, which are fitted with the rest. With doublets a peak where a
// stronger one's K-alpha2 stands is that one's. With Auto the doublets are taken when the
// clearest peaks (those above 40 degrees, where the doublet stands apart, when there are
// three) fit better so (ShowsKAlpha2).
//
//   a flat background of 100 (noise 10) with peaks of 1000 at 30 and 300 at 31.5, FWHM
//   0.1, step 0.01 -> two peaks, at 30 and 31.5 within a small fraction of the step
ProfilePeaks FindProfilePeaks(std::span<const ProfilePoint> points,
                              const PeakSearchOptions& options);

// The peaks that are no line of the standard found in search: a peak within half the
// line's width (or three su) of a line found is that line.
std::vector<ProfilePeak> SamplePeaksOf(std::span<const ProfilePeak> peaks,
                                       const LineSearch& search);

}  // namespace pellum
