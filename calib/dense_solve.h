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

// SolveDense in place, for a fit's every step: a (b.size() rows) and b are overwritten, the
// solution goes to x and the column scales to columns (both b.size()); nothing allocated.
// False where SolveDense gives nothing, or the sizes do not agree.
bool SolveDenseInPlace(std::span<double> a, std::span<double> b, std::span<double> x,
                       std::span<double> columns);

}  // namespace pellum
