#include "calib/dense_solve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pellum {
namespace {

// Scales a's columns, then its rows (and b with them), so that each has 1 as its largest
// magnitude: a fit's equations mix heights of thousands of counts with widths of
// hundredths of a degree, and the pivots are then compared on one scale. The column scales
// go to columns; false when a row or column is zero or not finite.
bool Equilibrate(std::span<double> a, std::span<double> b, std::span<double> columns) {
  const std::size_t n = b.size();
  std::fill(columns.begin(), columns.end(), 0.0);
  for (std::size_t row = 0; row < n; ++row) {
    for (std::size_t k = 0; k < n; ++k) {
      columns[k] = std::max(columns[k], std::abs(a[row * n + k]));
    }
  }
  for (std::size_t row = 0; row < n; ++row) {
    double largest = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      if (!(columns[k] > 0.0) || !std::isfinite(columns[k])) {
        return false;
      }
      a[row * n + k] /= columns[k];
      largest = std::max(largest, std::abs(a[row * n + k]));
    }
    if (!(largest > 0.0)) {
      return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
      a[row * n + k] /= largest;
    }
    b[row] /= largest;
  }
  return true;
}

bool SolveDenseInPlace(std::span<double> a, std::span<double> b, std::span<double> x,
                       std::span<double> columns) {
  const std::size_t n = b.size();
  if (a.size() != n * n || x.size() != n || columns.size() != n) {
    return false;
  }
  if (!Equilibrate(a, b, columns)) {
    return false;
  }
  for (std::size_t column = 0; column < n; ++column) {
    std::size_t pivot = column;
    for (std::size_t row = column + 1; row < n; ++row) {
      if (std::abs(a[row * n + column]) > std::abs(a[pivot * n + column])) {
        pivot = row;
      }
    }
    // A pivot lost in rounding: the system has no one solution.
    if (!(std::abs(a[pivot * n + column]) > 1e-14)) {
      return false;
    }
    if (pivot != column) {
      for (std::size_t k = 0; k < n; ++k) {
        std::swap(a[pivot * n + k], a[column * n + k]);
      }
      std::swap(b[pivot], b[column]);
    }
    for (std::size_t row = column + 1; row < n; ++row) {
      const double factor = a[row * n + column] / a[column * n + column];
      for (std::size_t k = column; k < n; ++k) {
        a[row * n + k] -= factor * a[column * n + k];
      }
      b[row] -= factor * b[column];
    }
  }
  std::fill(x.begin(), x.end(), 0.0);
  for (std::size_t row = n; row-- > 0;) {
    double sum = b[row];
    for (std::size_t k = row + 1; k < n; ++k) {
      sum -= a[row * n + k] * x[k];
    }
    x[row] = sum / a[row * n + row];
  }
  for (std::size_t k = 0; k < n; ++k) {
    x[k] /= columns[k];
    if (!std::isfinite(x[k])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::vector<double>> SolveDense(std::vector<double> a, std::vector<double> b) {
  std::vector<double> x(b.size());
  std::vector<double> columns(b.size());
  if (!SolveDenseInPlace(a, b, x, columns)) {
    return std::nullopt;
  }
  return x;
}

// Scaled to a unit diagonal, a's pivots compare with 1 whatever the parameters' units, as
// the dense solve's equilibration makes them; a symmetric positive definite matrix needs no
// pivot search, and its factors take half the elimination's work.
bool SolveSymmetricInPlace(std::span<double> a, std::span<const double> b, std::span<double> x,
                           std::span<double> scales) {
  const std::size_t n = b.size();
  if (a.size() != n * n || x.size() != n || scales.size() != n) {
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const double diagonal = a[i * n + i];
    if (!(diagonal > 0.0) || !std::isfinite(diagonal)) {
      return false;
    }
    scales[i] = 1.0 / std::sqrt(diagonal);
  }
  // The factor L, scaled, over a's lower triangle: a = L L^T.
  for (std::size_t k = 0; k < n; ++k) {
    double pivot = a[k * n + k] * scales[k] * scales[k];
    for (std::size_t j = 0; j < k; ++j) {
      pivot -= a[k * n + j] * a[k * n + j];
    }
    if (!(pivot > 1e-14)) {
      return false;
    }
    const double root = std::sqrt(pivot);
    a[k * n + k] = root;
    for (std::size_t i = k + 1; i < n; ++i) {
      double sum = a[i * n + k] * scales[i] * scales[k];
      for (std::size_t j = 0; j < k; ++j) {
        sum -= a[i * n + j] * a[k * n + j];
      }
      a[i * n + k] = sum / root;
    }
  }
  // L y = b scaled, then L^T x = y.
  for (std::size_t i = 0; i < n; ++i) {
    double sum = b[i] * scales[i];
    for (std::size_t j = 0; j < i; ++j) {
      sum -= a[i * n + j] * x[j];
    }
    x[i] = sum / a[i * n + i];
  }
  for (std::size_t i = n; i-- > 0;) {
    double sum = x[i];
    for (std::size_t j = i + 1; j < n; ++j) {
      sum -= a[j * n + i] * x[j];
    }
    x[i] = sum / a[i * n + i];
  }
  for (std::size_t i = 0; i < n; ++i) {
    x[i] *= scales[i];
    if (!std::isfinite(x[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace pellum
