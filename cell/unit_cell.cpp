/*
 * Holds the cell's geometry and the mapping between a shape's free parameters and the six. The
 * inverse metric gives 1/d^2, Bragg's law converts between q and two-theta, and the angles'
 * cosines give the volume. ParametersOf builds, for a shape, which parameters are free, tied or
 * fixed. FreeValues reads the free values out of a cell and CellOf rebuilds all six from them, so
 * a refinement varies only the free ones. CellOf takes fixed angles from the table, not from any
 * cell, so ShapeProblem checks a trial cell against the shape before its free values are taken.
 */
#include "cell/unit_cell.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace pellum {
namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// cos of an angle in degrees, exact for the angles the systems fix, so that a cubic or
// hexagonal cell's metric has no rounding noise in its zero terms.
double CosDegrees(double degrees) {
  if (degrees == 90.0)
    return 0.0;
  if (degrees == 120.0)
    return -0.5;
  if (degrees == 60.0)
    return 0.5;
  return std::cos(degrees * std::numbers::pi / 180.0);
}

bool NearlyEqual(double x, double y) {
  // A relative tolerance: two zeros compare equal, and a zero against any non-zero value does not.
  return std::abs(x - y) <= 1e-6 * std::max(std::abs(x), std::abs(y));
}

bool AngleIs(double angle, double value) {
  // An absolute tolerance in degrees, unlike the relative one for lengths.
  return std::abs(angle - value) <= 1e-4;
}

}  // namespace

double InverseSpacingSquared(const UnitCell& cell, const Hkl& hkl) {
  const auto& [a, b, c, alpha, beta, gamma] = cell.p;
  const double ca = CosDegrees(alpha), cb = CosDegrees(beta), cg = CosDegrees(gamma);
  const double h = hkl.h, k = hkl.k, l = hkl.l;
  // The inverse of the direct metric tensor, by its cofactors over its determinant.
  const double g11 = a * a, g22 = b * b, g33 = c * c;
  const double g12 = a * b * cg, g13 = a * c * cb, g23 = b * c * ca;
  const double c11 = g22 * g33 - g23 * g23, c22 = g11 * g33 - g13 * g13,
               c33 = g11 * g22 - g12 * g12;
  const double c12 = g13 * g23 - g12 * g33, c13 = g12 * g23 - g13 * g22,
               c23 = g12 * g13 - g11 * g23;
  // det is the metric's determinant, (abc)^2 times the volume term, so a flat cell divides by
  // zero. Orthorhombic {2, 3, 4} and hkl 1 0 0 give c11 = 9 * 16 = 144 and det = 4 * 144 = 576, so
  // q = 144 / 576 = 0.25 = 1/a^2.
  const double det = g11 * c11 + g12 * c12 + g13 * c13;
  return (h * h * c11 + k * k * c22 + l * l * c33 +
          2.0 * (h * k * c12 + h * l * c13 + k * l * c23)) /
         det;
}

double CellVolume(const UnitCell& cell) {
  const auto& [a, b, c, alpha, beta, gamma] = cell.p;
  const double ca = CosDegrees(alpha), cb = CosDegrees(beta), cg = CosDegrees(gamma);
  // s is (V / abc)^2 and is positive only for angles that close a cell. With all three angles at
  // 120 the exact cosines give 1 - 0.75 - 0.25 = 0, so the result is not a number.
  const double s = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
  return s > 0.0 ? a * b * c * std::sqrt(s) : kNotANumber;
}

double TwoThetaOfQ(double q, double wavelength) {
  // sin(theta) = lambda / (2 d) with 1/d = sqrt(q); the negated test also turns a NaN from a
  // negative q into not a number.
  const double sinTheta = wavelength * std::sqrt(q) / 2.0;
  if (!(sinTheta <= 1.0))
    return kNotANumber;
  return 2.0 * std::asin(sinTheta) * 180.0 / std::numbers::pi;
}

double QOfTwoTheta(double twoTheta, double wavelength) {
  // Bragg's law inverted: theta in radians is twoTheta * pi / 360, and 1/d = 2 sin(theta) /
  // lambda.
  const double s = 2.0 * std::sin(twoTheta * std::numbers::pi / 360.0) / wavelength;
  return s * s;
}

CellParameters ParametersOf(CellShape shape, int uniqueAxis) {
  CellParameters p;
  // Each parameter starts fixed. Every shape below frees or ties all three lengths, so only angles
  // ever keep a fixed value, 90 or the hexagonal 120.
  p.source = {-1, -1, -1, -1, -1, -1};
  p.fixed = {0.0, 0.0, 0.0, 90.0, 90.0, 90.0};
  auto freeOne = [&p](int index) {
    // The new free parameter's index is the count before the push. Each shape frees in ascending
    // cell order, so `free` stays in the cell's order.
    p.source[static_cast<std::size_t>(index)] = static_cast<int>(p.free.size());
    p.free.push_back(index);
  };
  auto tie = [&p](int index, int to) {
    // A tied parameter copies its target's free index, so the target must be freed first.
    // Rhombohedral gives source {0, 0, 0, 1, 1, 1} with free {0, 3}.
    p.source[static_cast<std::size_t>(index)] = p.source[static_cast<std::size_t>(to)];
  };
  switch (shape) {
    case CellShape::Cubic:
      freeOne(0), tie(1, 0), tie(2, 0);
      break;
    case CellShape::Tetragonal:
      freeOne(0), tie(1, 0), freeOne(2);
      break;
    case CellShape::Hexagonal:
      freeOne(0), tie(1, 0), freeOne(2);
      p.fixed[5] = 120.0;
      break;
    case CellShape::Rhombohedral:
      freeOne(0), tie(1, 0), tie(2, 0), freeOne(3), tie(4, 3), tie(5, 3);
      break;
    case CellShape::Orthorhombic:
      freeOne(0), freeOne(1), freeOne(2);
      break;
    case CellShape::Monoclinic:
      // 3 + uniqueAxis picks the unique axis's angle: axis b (1) frees beta, index 4.
      freeOne(0), freeOne(1), freeOne(2), freeOne(3 + uniqueAxis);
      break;
    case CellShape::Triclinic:
      for (int i = 0; i < 6; ++i)
        freeOne(i);
      break;
  }
  return p;
}

std::vector<double> FreeValues(const CellParameters& parameters, const UnitCell& cell) {
  std::vector<double> values;
  for (int index : parameters.free)
    values.push_back(cell.p[static_cast<std::size_t>(index)]);
  return values;
}

UnitCell CellOf(const CellParameters& parameters, const std::vector<double>& free) {
  UnitCell cell;
  for (std::size_t i = 0; i < 6; ++i)
    cell.p[i] = parameters.source[i] < 0 ? parameters.fixed[i]
                                         : free[static_cast<std::size_t>(parameters.source[i])];
  return cell;
}

std::string ShapeProblem(CellShape shape, int uniqueAxis, const UnitCell& cell) {
  const auto& [a, b, c, alpha, beta, gamma] = cell.p;
  // The negated test also refuses NaN; isfinite refuses infinities.
  for (double v : cell.p)
    if (!(v > 0.0) || !std::isfinite(v))
      return "positive lengths and angles";
  const bool right = AngleIs(alpha, 90.0) && AngleIs(beta, 90.0) && AngleIs(gamma, 90.0);
  switch (shape) {
    case CellShape::Cubic:
      return NearlyEqual(a, b) && NearlyEqual(a, c) && right
                 ? ""
                 : "a = b = c and alpha = beta = gamma = 90";
    case CellShape::Tetragonal:
      return NearlyEqual(a, b) && right ? "" : "a = b and alpha = beta = gamma = 90";
    case CellShape::Hexagonal:
      return NearlyEqual(a, b) && AngleIs(alpha, 90.0) && AngleIs(beta, 90.0) &&
                     AngleIs(gamma, 120.0)
                 ? ""
                 : "a = b, alpha = beta = 90 and gamma = 120";
    case CellShape::Rhombohedral:
      // Below 120 because three equal angles of 120 close no cell (a volume term of 0).
      return NearlyEqual(a, b) && NearlyEqual(a, c) && AngleIs(alpha, beta) &&
                     AngleIs(alpha, gamma) && alpha < 120.0
                 ? ""
                 : "a = b = c and alpha = beta = gamma below 120";
    case CellShape::Orthorhombic:
      return right ? "" : "alpha = beta = gamma = 90";
    case CellShape::Monoclinic: {
      static constexpr std::array<const char*, 3> kNeeds = {"beta = gamma = 90 (unique axis a)",
                                                            "alpha = gamma = 90 (unique axis b)",
                                                            "alpha = beta = 90 (unique axis c)"};
      for (int i = 0; i < 3; ++i)
        if (i != uniqueAxis && !AngleIs(cell.p[static_cast<std::size_t>(3 + i)], 90.0))
          return kNeeds[static_cast<std::size_t>(uniqueAxis)];
      return "";
    }
    case CellShape::Triclinic:
      // A triclinic cell needs only angles that close a cell, which CellVolume reports by
      // returning a finite volume.
      return std::isfinite(CellVolume(cell)) ? "" : "angles that close a cell";
  }
  return "";
}

}  // namespace pellum
