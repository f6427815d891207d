/*
 * Refines a cell's free parameters by Gauss-Newton against observed two-theta. Calculated gives a
 * line's two-theta from CellOf, and Jacobian differentiates it by central differences.
 * LeastSquares solves N shift = J^T W r at each step and adds the shift to free in place until
 * every component is negligible. Inverse builds N^-1 for a caller's covariances.
 */
#include "cell/cell_least_squares.h"

#include "calib/dense_solve.h"

namespace pellum {
namespace {

// Gauss-Newton steps before a refinement that keeps moving is refused, and the relative
// step below which it has settled.
constexpr int kMostSteps = 100;
constexpr double kSettled = 1e-12;

}  // namespace

double Calculated(const CellParameters& parameters, const std::vector<double>& free, const Hkl& hkl,
                  double wavelength) {
  return TwoThetaOfQ(InverseSpacingSquared(CellOf(parameters, free), hkl), wavelength);
}

// J, n rows of p: the derivatives of each line's calculated two-theta.
std::vector<double> Jacobian(const CellParameters& parameters, const std::vector<double>& free,
                             const FitLines& lines, double wavelength) {
  std::vector<double> jacobian;
  for (const Hkl& hkl : lines.hkls) {
    const std::vector<double> row = Gradient(free, [&](const std::vector<double>& x) {
      return Calculated(parameters, x, hkl, wavelength);
    });
    // Row-major, n rows of p: row i belongs to hkls[i].
    jacobian.insert(jacobian.end(), row.begin(), row.end());
  }
  return jacobian;
}

// N = J^T W J, p by p.
std::vector<double> NormalMatrix(const std::vector<double>& jacobian, const FitLines& lines,
                                 std::size_t p) {
  std::vector<double> normal(p * p, 0.0);
  for (std::size_t i = 0; i < lines.Count(); ++i)
    for (std::size_t r = 0; r < p; ++r)
      for (std::size_t c = 0; c < p; ++c)
        normal[r * p + c] += jacobian[i * p + r] * lines.weight[i] * jacobian[i * p + c];
  return normal;
}

// Solves N x = e_c for each unit column c; any singular solve gives none.
std::optional<std::vector<double>> Inverse(const std::vector<double>& matrix, std::size_t p) {
  std::vector<double> inverse(p * p);
  for (std::size_t c = 0; c < p; ++c) {
    std::vector<double> unit(p, 0.0);
    unit[c] = 1.0;
    const std::optional<std::vector<double>> column = SolveDense(matrix, unit);
    if (!column)
      return std::nullopt;
    for (std::size_t r = 0; r < p; ++r)
      inverse[r * p + c] = (*column)[r];
  }
  return inverse;
}

// Minimises S = sum w (2theta_obs - 2theta_calc)^2 over the free parameters, by Gauss-Newton
// steps from where free stands.
bool LeastSquares(const CellParameters& parameters, std::vector<double>& free,
                  const FitLines& lines, double wavelength, std::string& error) {
  // free is changed in place; on failure it holds the steps taken so far, the last possibly only
  // in part.
  const std::size_t p = free.size();
  for (int step = 0; step < kMostSteps; ++step) {
    const std::vector<double> jacobian = Jacobian(parameters, free, lines, wavelength);
    std::vector<double> right(p, 0.0);
    for (std::size_t i = 0; i < lines.Count(); ++i) {
      // Observed minus calculated, so J^T W r points the shift toward the minimum.
      const double residual =
          lines.twoTheta[i] - Calculated(parameters, free, lines.hkls[i], wavelength);
      for (std::size_t r = 0; r < p; ++r)
        right[r] += jacobian[i * p + r] * lines.weight[i] * residual;
    }
    const std::optional<std::vector<double>> shift =
        SolveDense(NormalMatrix(jacobian, lines, p), right);
    if (!shift) {
      error = "the indexed lines do not fix every free parameter of the cell";
      return false;
    }
    bool settled = true;
    for (std::size_t k = 0; k < p; ++k) {
      free[k] += (*shift)[k];
      // A non-finite volume means the parameters no longer make a cell.
      if (!std::isfinite(free[k]) || !std::isfinite(CellVolume(CellOf(parameters, free)))) {
        error = "the refinement leaves every cell: the trial cell is too far from the lines";
        return false;
      }
      // Settled when each shift is within 1e-12 of its parameter's size, or of 1 below that size:
      // a = 5.431 needs a shift of at most 5.431e-12.
      settled = settled && std::abs((*shift)[k]) <= kSettled * std::max(std::abs(free[k]), 1.0);
    }
    if (settled)
      return true;
  }
  // Reached only after kMostSteps steps without settling.
  error = "the refinement does not settle";
  return false;
}

}  // namespace pellum
