#pragma once

#include <span>
#include <vector>

#include "peaks/profile_points.h"

namespace pellum {

// A place where the profile rises clearly above its surroundings: where to start a fit.
struct PeakCandidate {
  double centre = 0.0;    // the smoothed profile's maximum
  double fwhm = 0.0;      // its width at half its prominence
  double strength = 0.0;  // its prominence over the noise of the smoothed profile
  double rise = 0.0;      // its prominence, in the profile's units
};

// The median distance between neighbouring points: the profile's step. 0 for fewer than
// two points.
double TypicalStep(std::span<const ProfilePoint> points);

// The scatter of the intensities from point to point, robustly: 1.4826 times the median
// distance of each point from the straight line through its two neighbours, scaled for
// the neighbours' own scatter. Peaks, a sloping background and a few outliers leave it
// as it is. Never below a billionth of the largest intensity's size: a profile without
// noise (flat, a ramp, a step, a noiseless peak) is told apart only beyond the rounding of
// its sums. 0 for a profile whose intensities are all 0.
double NoiseLevel(std::span<const ProfilePoint> points);

// NoiseLevel of the background alone: of the points at or below the median intensity. Where
// peaks crowd, their points are a good share of a stretch and, counted, scatter more than
// the background's; a peak's clarity is told against the background it stands on.
//   points of 100 +- 10 noise with a fifth of them on peaks of 1000 -> about 10
double BackgroundNoiseLevel(std::span<const ProfilePoint> points);

// The candidates whose maxima lie in [low, high], strongest first, among points sorted by
// two-theta. The profile is smoothed over max(smoothing, 1.2 steps) on each side, so that
// noise does not split a peak (0.02 degree suits a film's peaks; ProfileWidths gives it for
// the profile's own); a maximum's prominence is how far it rises above the higher of the
// lowest points on its two sides, before higher ground or reach degrees. Only maxima of at
// least minStrength are candidates.
//
//   a flat profile with noise 10 and one peak of 200 at 47.2 -> one candidate, centre
//   47.2 within a step, strength well above 10
std::vector<PeakCandidate> FindPeakCandidates(std::span<const ProfilePoint> points, double low,
                                              double high, double reach, double noise,
                                              double minStrength, double smoothing = 0.02);

// The profile smoothed with a triangular window of halfWidth on each side, and at each point
// the factor by which the smoothing lowers the noise. A point's values depend on the points
// within halfWidth of it alone: smoothed once, a profile serves every zone cut from it.
struct SmoothedProfile {
  std::vector<double> values;
  std::vector<double> noiseFactors;
};
SmoothedProfile SmoothProfile(std::span<const ProfilePoint> points, double halfWidth);

// FindPeakCandidates on points smoothed already: values and noiseFactors hold theirs, index for
// index (a zone's part of a SmoothedProfile of the whole profile gives what FindPeakCandidates
// gives on the zone, as long as the smoothing and the walks of reach stay inside the zone).
std::vector<PeakCandidate> FindSmoothedCandidates(std::span<const ProfilePoint> points,
                                                  std::span<const double> values,
                                                  std::span<const double> noiseFactors, double low,
                                                  double high, double reach, double noise,
                                                  double minStrength);

// What every zone of a search reads off one profile, worked out once: the zones of close lines
// overlap (a hundred lines of a synchrotron's profile cover it ten times over), and each would
// smooth and sort the same points again. Each answer is, bit for bit, the one the zone's own
// points give: TypicalStep and NoiseLevel of a part, and the profile smoothed as
// FindPeakCandidates smooths it, kept for one half-width.
class ProfileScan {
 public:
  explicit ProfileScan(std::span<const ProfilePoint> points);

  // TypicalStep(part) and NoiseLevel(part) of a part of the profile (a subspan of its points).
  double StepOf(std::span<const ProfilePoint> part) const;
  double NoiseOf(std::span<const ProfilePoint> part) const;
  // The part's own smoothed values over halfWidth, from the whole profile's; nothing when
  // another half-width was asked for first (the caller smooths the part itself).
  bool SmoothedPart(std::span<const ProfilePoint> part, double halfWidth,
                    std::span<const double>& values, std::span<const double>& noiseFactors);

 private:
  std::size_t IndexOf(std::span<const ProfilePoint> part) const;

  std::span<const ProfilePoint> points_;
  std::vector<double> steps_;       // steps_[i]: points_[i] less points_[i - 1] (i >= 1)
  std::vector<double> deviations_;  // point i from the line through its neighbours; NaN: none
  double halfWidth_ = 0.0;          // of smoothed_, 0 until the first asks
  SmoothedProfile smoothed_;
};

}  // namespace pellum
