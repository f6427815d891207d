#pragma once

// Dense linear systems: the small normal equations of the calibration and of the peak fits.

#include <optional>
#include <span>
#include <vector>

namespace pellum {

// Solves a x = b for a square matrix a, stored row by row (b.size() rows), by Gaussian
// elimination with partial pivoting; nothing when a is singular or a number is not finite.
//
//   SolveDense({2, 0, 0, 4}, {2, 8}) -> {1, 2}
std::optional<std::vector<double>> SolveDense(std::vector<double> a, std::vector<double> b);

// Solves a x = b for a symmetric positive definite a (b.size() rows; its lower triangle is
// read), by Cholesky's factors of a scaled to a unit diagonal, for a fit's every step: a is
// overwritten, the solution goes to x and the scales to scales (both b.size()); nothing
// allocated. False when a pivot falls to 1e-14 of its diagonal (a not positive definite, or
// singular in rounding), a number is not finite, or the sizes do not agree.
//
//   a = {4, 2, 2, 3}, b = {2, 1} -> x = {0.5, 0}
bool SolveSymmetricInPlace(std::span<double> a, std::span<const double> b, std::span<double> x,
                           std::span<double> scales);

}  // namespace pellum
