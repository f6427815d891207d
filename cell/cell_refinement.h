#pragma once

// The refinement of a cell from calibrated lines: indexing against the space group,
// weighted least squares in two-theta, the esds from the lines' scatter and from the
// calibration, each line's diagnostics and the figures of merit.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calib/fit_quality.h"
#include "cell/cell_indexing.h"
#include "cell/figures_of_merit.h"
#include "cell/space_group.h"

namespace pellum {

// A calibrated line: two-theta in degrees, its reading su (the weight is 1/su^2), and the
// experimental two-theta it was calibrated from (where the calibration's error is taken).
struct ObservedLine {
  double twoTheta = 0.0;
  double su = 0.0;
  double experimental = 0.0;
  double intensity = 0.0;
};

// Indexing tolerance and reading su when none is given, in degrees two-theta.
inline constexpr double kDefaultIndexTolerance = 0.05;
inline constexpr double kDefaultLineSu = 0.01;
// Rounds of indexing and refining before an assignment that keeps changing is refused.
inline constexpr int kMostIndexingRounds = 20;
// A line whose studentized residual is larger than this is marked an outlier.
inline constexpr double kOutlierLimit = 3.0;

struct CellRequest {
  CellSpaceGroup group;
  UnitCell trial;
  double wavelength = 0.0;
  double tolerance = kDefaultIndexTolerance;
  std::vector<ObservedLine> lines;
  // Lines the user leaves out: by their hkl (any reflection of the line's spacing) or by
  // their two-theta (within 1e-6 degrees of an observed line).
  std::vector<Hkl> excludedHkls;
  std::vector<double> excludedTwoThetas;
  // The calibration the lines come from, for its covariance; none for lines calibrated
  // elsewhere.
  const FitQuality* calibration = nullptr;
};

// One observed line after the refinement, in the order of the request's lines.
struct RefinedLine {
  ObservedLine observed;
  LineAssignment assignment;
  bool excluded = false;  // indexed, but left out by the user
  bool used = false;      // indexed and in the refinement
  double twoThetaCalc = 0.0;
  double difference = 0.0;  // observed - calculated
  double dObs = 0.0;
  // The externally studentized residual (with the line left out of the scatter) and the
  // leverage (the hat matrix's diagonal); not a number where they are not defined.
  double studentized = 0.0;
  double leverage = 0.0;
  bool outlier = false;
};

struct RefinedCell {
  bool ok = false;
  std::string error;
  UnitCell cell;
  int freeCount = 0;
  int usedCount = 0;
  // Per cell parameter; a tied one has its free parameter's esds, a fixed one 0. Not a
  // number where a part is not defined: the scatter's with as many lines as free
  // parameters, the calibration's without its covariance.
  std::array<double, 6> esd{}, esdScatter{}, esdCalibration{};
  double volume = 0.0;
  double volumeEsd = 0.0;
  double weightedSum = 0.0;  // S at the minimum
  std::vector<RefinedLine> lines;
  FigureOfMerit m20;
  FigureOfMerit fn;
  int rounds = 0;
};

// Indexes the lines against the trial cell, refines the free parameters, indexes again with
// the refined cell, and so on until the assignment stays. Refused (ok false, error said)
// when the trial cell has not the group's shape, fewer lines index than there are free
// parameters, the normal matrix is singular or the assignment keeps changing.
RefinedCell RefineCell(const CellRequest& request);

}  // namespace pellum
