#pragma once

// The least squares of pseudo-Voigt peaks (K-alpha doublets or single) on a straight
// background: the model's parameters, Levenberg-Marquardt from a start, and the su of the
// first peak's centre. FitPeak chooses the ranges and the neighbours; this fits them.

#include <cstddef>
#include <span>
#include <vector>

#include "peaks/peak_shape.h"
#include "peaks/profile_points.h"

namespace pellum {

// The parameters: level and slope of the background, then for each peak (the fitted one
// first) its height, Lorentzian share (0 Gaussian to 1 Lorentzian), centre and width. The
// share stays within 0 and 1: a negative Gaussian or Lorentzian part would let a peak take
// the shape of its neighbours' flanks.
inline constexpr std::size_t kBackgroundParameters = 2;
inline constexpr std::size_t kShapeParameters = 4;

// A parameter's admissible range, both ends included.
struct ParameterBounds {
  double low = 0.0;
  double high = 0.0;
};

// One fit's points and bounds: the background is level + slope * (x - origin) / halfRange,
// each peak's centre keeps within its bounds and every width within widths, and with kAlpha2
// each peak is a K-alpha doublet.
struct PeakProblem {
  std::span<const ProfilePoint> points;  // sorted by two-theta
  double origin = 0.0;
  double halfRange = 1.0;
  std::vector<ParameterBounds> centres;  // per peak
  ParameterBounds widths;
  bool kAlpha2 = false;
  double kAlpha2Ratio = kKAlpha2WavelengthRatio;
};

// How many peaks p holds.
std::size_t PeakCount(const std::vector<double>& p);

// The heights and the background for the shares, centres and widths in p, by linear least
// squares: where Levenberg-Marquardt starts. False when they cannot be told.
bool SolveHeights(std::vector<double>& p, const PeakProblem& problem);

// Levenberg-Marquardt from p; returns the sum of squared residuals at the end.
double MinimiseSquares(std::vector<double>& p, const PeakProblem& problem);

// The standard uncertainty of the first peak's centre; 0 when it cannot be told.
double CentreUncertainty(const std::vector<double>& p, const PeakProblem& problem);

// Peak k of p as a shape (the fitted one is 0).
PeakShape PeakShapeAt(const std::vector<double>& p, std::size_t k);

}  // namespace pellum
