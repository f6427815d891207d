/*
 * AssessFit judges one calibration against the points it was fitted to. It records each point's
 * residual, the rms and the largest absolute residual, the range of readings, and a centre and
 * scale that map readings onto t. FillResiduals must run before FillUncertainties, which reads the
 * rows' residuals by point index. Centre and scale must be set before InverseNormalMatrix builds
 * its design matrix in t. The covariance comes from a QR of that matrix, is scaled by the reduced
 * chi-square and is carried back to the raw coefficients, while the scaled copy serves
 * CorrectionCovariance at any two-theta.
 */
#include "calib/fit_quality.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calib/accurate_hypot.h"

namespace pellum {
namespace {

using Matrix3 = std::array<double, 9>;  // row by row

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// Appends one row per point, in the points' order, so q.rows must start empty for rows[i] to match
// points[i] later.
void FillResiduals(std::span<const CalibrationPoint> points, std::span<const std::string> hkls,
                   const CalibrationCoefficients& c, FitQuality& q) {
  double sumSquares = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const CalibrationPoint& p = points[i];
    const double calibrated = CalibratedTwoTheta(c, p.x);
    const double residual = p.y - calibrated;
    // A point past the end of hkls gets an empty name, which HklLabel shows as "?".
    q.rows.push_back({i < hkls.size() ? hkls[i] : std::string(), p.x, p.y, calibrated, residual});
    sumSquares += residual * residual;
    // The first row seeds the maximum, so a single point gives maxRow 0; a later row replaces it
    // only when strictly larger, so a tie keeps the earlier row.
    if (i == 0 || std::fabs(residual) > q.maxAbsResidual) {
      q.maxAbsResidual = std::fabs(residual);
      q.maxRow = i;
    }
  }
  // Divides by the point count, not the degrees of freedom; with no points rms stays 0 instead of
  // 0/0.
  q.rms = points.empty() ? 0.0 : std::sqrt(sumSquares / static_cast<double>(points.size()));
}

// Inverse of A^T A for the weighted design matrix A with rows (1, t, t^2) / sigma, by
// Householder QR: the normal matrix itself squares the condition number, and with
// readings from 28 to 88 degrees its raw form loses most of a double's digits.
Matrix3 InverseNormalMatrix(std::span<const CalibrationPoint> points, const FitQuality& q) {
  const std::size_t n = points.size();
  const int p = q.parameterCount;
  std::vector<std::array<double, 3>> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    // t maps the range onto [-1, 1]: readings 28.45 to 88.04 give centre 58.245 and scale 29.795,
    // so 28.45 becomes -1; each row is divided by its sigma to weight it.
    const double t = (points[i].x - q.centre) / q.scale;
    const double w = 1.0 / points[i].sigma;
    a[i] = {w, t * w, t * t * w};
  }
  std::array<double, 9> r{};  // upper triangle of R, p by p
  for (int k = 0; k < p; ++k) {
    double norm = 0.0;
    for (std::size_t i = static_cast<std::size_t>(k); i < n; ++i)
      norm = AccurateHypot(norm, a[i][k]);
    // alpha takes the sign opposite a[k][k], so v[k] = a[k][k] - alpha adds magnitudes instead of
    // cancelling them.
    const double alpha = a[k][k] > 0 ? -norm : norm;
    // v = x - alpha e1, applied to the remaining columns as H = I - 2 v v^T / v^T v.
    std::vector<double> v(n, 0.0);
    for (std::size_t i = static_cast<std::size_t>(k); i < n; ++i)
      v[i] = a[i][k];
    v[k] -= alpha;
    double vv = 0.0;
    for (std::size_t i = static_cast<std::size_t>(k); i < n; ++i)
      vv += v[i] * v[i];
    for (int j = k; j < p; ++j) {
      double dot = 0.0;
      for (std::size_t i = static_cast<std::size_t>(k); i < n; ++i)
        dot += v[i] * a[i][j];
      // A zero v (the column is zero from row k down) leaves the columns as they are instead of
      // dividing 0 by 0.
      const double f = vv > 0.0 ? 2.0 * dot / vv : 0.0;
      for (std::size_t i = static_cast<std::size_t>(k); i < n; ++i)
        a[i][j] -= f * v[i];
    }
    // After the reflection, row k holds row k of R from column k on; the straight line uses only
    // its first 2 columns, leaving a3's row and column of R zero.
    for (int j = k; j < p; ++j)
      r[k * 3 + j] = a[k][j];
  }
  // R^-1 by back substitution, then (A^T A)^-1 = R^-1 R^-T.
  Matrix3 rInv{};
  for (int j = 0; j < p; ++j) {
    // Column j of R^-1 is built upward from its diagonal, each entry using only the entries below
    // it already found.
    rInv[j * 3 + j] = 1.0 / r[j * 3 + j];
    for (int i = j - 1; i >= 0; --i) {
      double sum = 0.0;
      for (int k = i + 1; k <= j; ++k)
        sum += r[i * 3 + k] * rInv[k * 3 + j];
      rInv[i * 3 + j] = -sum / r[i * 3 + i];
    }
  }
  Matrix3 inverse{};
  for (int i = 0; i < p; ++i) {
    for (int j = 0; j < p; ++j) {
      double sum = 0.0;
      // R^-1 is upper triangular, so only the terms with k at or past both i and j are nonzero.
      for (int k = std::max(i, j); k < p; ++k)
        sum += rInv[i * 3 + k] * rInv[j * 3 + k];
      inverse[i * 3 + j] = sum;
    }
  }
  return inverse;
}

// a = M b for y = b0 + b1 t + b2 t^2 with t = (x - c) / h, so Cov(a) = M Cov(b) M^T.
Matrix3 ToCoefficientCovariance(const Matrix3& scaled, double c, double h) {
  // Expanding b0 + b1 (x - c)/h + b2 (x - c)^2/h^2 in powers of x gives these rows; with c = 0 and
  // h = 1, M is the identity.
  const Matrix3 m = {1.0, -c / h, c * c / (h * h), 0.0, 1.0 / h, -2.0 * c / (h * h),
                     0.0, 0.0,    1.0 / (h * h)};
  Matrix3 mc{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        mc[i * 3 + j] += m[i * 3 + k] * scaled[k * 3 + j];
  Matrix3 out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        out[i * 3 + j] += mc[i * 3 + k] * m[j * 3 + k];
  // Symmetric to the bit, so that a record keeping only one triangle reads back the same.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      out[j * 3 + i] = out[i * 3 + j];
  return out;
}

void FillUncertainties(std::span<const CalibrationPoint> points, FitQuality& q) {
  const std::size_t n = points.size();
  const auto p = static_cast<std::size_t>(q.parameterCount);
  // The su start as not a number; with no degree of freedom left (two points for the straight
  // line: n = p = 2) the function returns with uncertaintiesDefined false and the covariances
  // zero.
  q.su = {kNotANumber, kNotANumber, kNotANumber};
  if (n <= p)
    return;
  double chiSquare = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double z = q.rows[i].residual / points[i].sigma;
    chiSquare += z * z;
  }
  // Six points on the quadratic leave 3 degrees of freedom, so chi-square is divided by 3.
  const double reduced = chiSquare / static_cast<double>(n - p);
  q.scaledCovariance = InverseNormalMatrix(points, q);
  for (double& v : q.scaledCovariance)
    v *= reduced;
  // For the straight line the third row and column stay zero through M, and the su of a3 below
  // stays not a number.
  q.covariance = ToCoefficientCovariance(q.scaledCovariance, q.centre, q.scale);
  q.uncertaintiesDefined = true;
  for (std::size_t i = 0; i < p; ++i)
    q.su[i] = std::sqrt(q.covariance[i * 3 + i]);
}

}  // namespace

FitQuality AssessFit(std::span<const CalibrationPoint> points, std::span<const std::string> hkls,
                     const CalibrationCoefficients& coefficients, bool straightLine) {
  FitQuality q;
  q.straightLine = straightLine;
  q.parameterCount = straightLine ? 2 : 3;
  FillResiduals(points, hkls, coefficients, q);
  if (!points.empty()) {
    const auto [low, high] = std::minmax_element(
        points.begin(), points.end(),
        [](const CalibrationPoint& a, const CalibrationPoint& b) { return a.x < b.x; });
    q.rangeLow = low->x;
    q.rangeHigh = high->x;
  }
  q.centre = 0.5 * (q.rangeLow + q.rangeHigh);
  const double halfWidth = 0.5 * (q.rangeHigh - q.rangeLow);
  // With all readings equal or no points, the half-width is 0 and scale falls back to 1 so that t
  // stays defined.
  q.scale = halfWidth > 0.0 && std::isfinite(halfWidth) ? halfWidth : 1.0;
  FillUncertainties(points, q);
  return q;
}

std::array<double, 3> CorrectionTerms(const FitQuality& quality, double x) {
  // The same t as the fit, so the terms are in the basis of scaledCovariance.
  const double t = (x - quality.centre) / quality.scale;
  return {1.0, t, t * t};
}

double CorrectionCovariance(const FitQuality& quality, double x1, double x2) {
  if (!quality.uncertaintiesDefined)
    return kNotANumber;
  const std::array<double, 3> u = CorrectionTerms(quality, x1);
  const std::array<double, 3> v = CorrectionTerms(quality, x2);
  double covariance = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      covariance += u[i] * quality.scaledCovariance[i * 3 + j] * v[j];
  return covariance;
}

double CorrectionUncertainty(const FitQuality& quality, double twoTheta) {
  // Clamps a tiny negative from rounding to 0; a not-a-number covariance passes std::max
  // unchanged, so undefined uncertainties still read as not a number.
  return std::sqrt(std::max(CorrectionCovariance(quality, twoTheta, twoTheta), 0.0));
}

}  // namespace pellum
