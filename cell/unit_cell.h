#pragma once

// A unit cell: its six parameters, its metric (1/d^2 of a reflection, the volume) and which
// parameters a crystal system leaves free.

#include <array>
#include <string>
#include <vector>

namespace pellum {

// a, b, c in angstrom; alpha, beta, gamma in degrees, in that order.
//   silicon: {5.431, 5.431, 5.431, 90, 90, 90}
struct UnitCell {
  std::array<double, 6> p{};
};

// The parameters' names, in the cell's order: "a", "b", "c", "alpha", "beta", "gamma".
inline constexpr std::array<const char*, 6> kCellParameterNames = {"a",     "b",    "c",
                                                                   "alpha", "beta", "gamma"};

struct Hkl {
  int h = 0, k = 0, l = 0;
  friend bool operator==(const Hkl&, const Hkl&) = default;
};

// 1/d^2 of a reflection, in 1/angstrom^2:
//   InverseSpacingSquared({5, 5, 5, 90, 90, 90}, {1, 1, 1}) -> 0.12
double InverseSpacingSquared(const UnitCell& cell, const Hkl& hkl);

// The cell's volume in angstrom^3; not a number for angles that close no cell.
//   CellVolume({2, 3, 4, 90, 90, 90}) -> 24
double CellVolume(const UnitCell& cell);

// Two-theta in degrees of a spacing of 1/d^2 = q by Bragg's law; not a number beyond 180.
double TwoThetaOfQ(double q, double wavelength);
// 1/d^2 of a line at two-theta (degrees).
double QOfTwoTheta(double twoTheta, double wavelength);

// The crystal systems as the cell's shape tells them. Rhombohedral is a trigonal group on
// rhombohedral axes (a = b = c, alpha = beta = gamma); on hexagonal axes it is Hexagonal's
// shape.
enum class CellShape {
  Cubic,
  Tetragonal,
  Hexagonal,
  Rhombohedral,
  Orthorhombic,
  Monoclinic,
  Triclinic
};

// Which cell parameters a shape leaves free, and how the others follow: each of the six is
// free (the index of its free parameter), tied to a free one, or fixed at a value.
//   monoclinic, unique axis b: free a, b, c, beta; alpha = gamma = 90
struct CellParameters {
  std::vector<int> free;          // cell indices of the free parameters, in the cell's order
  std::array<int, 6> source{};    // index into free, or -1 for a fixed parameter
  std::array<double, 6> fixed{};  // a fixed parameter's value
};

// uniqueAxis is 0, 1 or 2 (a, b, c) for a monoclinic cell, unused otherwise.
CellParameters ParametersOf(CellShape shape, int uniqueAxis);

// The free parameters' values in a cell, and the cell they make.
std::vector<double> FreeValues(const CellParameters& parameters, const UnitCell& cell);
UnitCell CellOf(const CellParameters& parameters, const std::vector<double>& free);

// Empty when the cell has the shape (lengths equal to 1e-6 relative, angles to 1e-4 degrees),
// else what the shape needs:
//   Cubic, {5, 5, 6, 90, 90, 90} -> "a = b = c and alpha = beta = gamma = 90"
std::string ShapeProblem(CellShape shape, int uniqueAxis, const UnitCell& cell);

}  // namespace pellum
