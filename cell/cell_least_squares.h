#pragma once

// The weighted least squares of a cell in two-theta: the lines of one problem, their
// calculated two-theta and its derivatives by the free parameters, the normal matrix and the
// Gauss-Newton steps to the minimum.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cell/unit_cell.h"

namespace pellum {

// The lines of one least-squares problem: observed two-theta, weight, reflection.
struct FitLines {
  std::vector<double> twoTheta, weight;
  std::vector<Hkl> hkls;
  std::size_t Count() const { return twoTheta.size(); }
};

// A reflection's two-theta in degrees under the free parameters.
double Calculated(const CellParameters& parameters, const std::vector<double>& free, const Hkl& hkl,
                  double wavelength);

// d(value)/d(free parameter) by central differences, for a function of the free parameters.
template <typename Value>
std::vector<double> Gradient(const std::vector<double>& free, Value value) {
  std::vector<double> gradient(free.size());
  for (std::size_t k = 0; k < free.size(); ++k) {
    const double step = 1e-6 * std::max(std::abs(free[k]), 1.0);
    std::vector<double> plus = free, minus = free;
    plus[k] += step;
    minus[k] -= step;
    gradient[k] = (value(plus) - value(minus)) / (plus[k] - minus[k]);
  }
  return gradient;
}

// J, n rows of p: the derivatives of each line's calculated two-theta.
std::vector<double> Jacobian(const CellParameters& parameters, const std::vector<double>& free,
                             const FitLines& lines, double wavelength);

// N = J^T W J, p by p.
std::vector<double> NormalMatrix(const std::vector<double>& jacobian, const FitLines& lines,
                                 std::size_t p);

// The inverse of a p by p matrix; none when it is singular.
std::optional<std::vector<double>> Inverse(const std::vector<double>& matrix, std::size_t p);

// Minimises S = sum w (2theta_obs - 2theta_calc)^2 over the free parameters, by Gauss-Newton
// steps from where free stands. False with error when the lines do not fix every free
// parameter, a step leaves every cell or the steps do not settle.
bool LeastSquares(const CellParameters& parameters, std::vector<double>& free,
                  const FitLines& lines, double wavelength, std::string& error);

}  // namespace pellum
