#pragma once

// The published figures of merit of an indexing: de Wolff's M20 and Smith and Snyder's F_N.

#include <span>
#include <vector>

#include "cell/space_group.h"

namespace pellum {

// An indexed line as the figures take it: observed and calculated 1/d^2 and two-theta.
struct IndexedLine {
  double qObs = 0.0, qCalc = 0.0;
  double twoThetaObs = 0.0, twoThetaCalc = 0.0;
};

// value, the number of lines it is taken over (n), the possible lines up to the last of
// them (possible: N20 for M20, Nposs for F_N), and the mean difference (of q for M20, of
// two-theta in degrees for F_N). value is not a number with no line, or with a zero mean.
struct FigureOfMerit {
  double value = 0.0;
  int n = 0;
  int possible = 0;
  double meanDifference = 0.0;
};

// M(n) = Q_n / (2 eps N_n) over the first n = min(20, lines) lines in order of two-theta:
// Q_n the observed 1/d^2 of the nth, eps the mean |Qobs - Qcalc|, N_n the distinct allowed
// lines with q up to Q_n.
//   four lines, Q_4 = 0.5, eps = 0.0005, N_4 = 5 -> M = 100
FigureOfMerit DeWolffM20(std::span<const IndexedLine> lines,
                         const std::vector<AllowedLine>& allowed);

// F_N = (1 / mean |2theta_obs - 2theta_calc|) (N / Nposs), N = min(30, lines), Nposs the
// distinct allowed lines up to the Nth line's observed two-theta (wavelength for their
// two-theta).
FigureOfMerit SmithSnyderFN(std::span<const IndexedLine> lines,
                            const std::vector<AllowedLine>& allowed, double wavelength);

}  // namespace pellum
