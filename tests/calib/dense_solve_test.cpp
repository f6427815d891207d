// The two dense solves agree on the symmetric positive definite systems of a fit, units mixed
// as a peak fit's are, and both refuse what has no one solution.
#include "calib/dense_solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace pellum {
namespace {

struct SystemCase {
  std::string name;
  std::vector<double> a;  // row by row
  std::vector<double> b;
  bool solvable;
};

std::optional<std::vector<double>> Symmetric(std::vector<double> a, const std::vector<double>& b) {
  std::vector<double> x(b.size());
  std::vector<double> scales(b.size());
  if (!SolveSymmetricInPlace(a, b, x, scales)) {
    return std::nullopt;
  }
  return x;
}

TEST(DenseSolve, SymmetricAgreesWithEliminationOrRefusesWithIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<SystemCase> cases = {
      {"header example", {4, 2, 2, 3}, {2, 1}, true},
      {"diagonal", {2, 0, 0, 4}, {2, 8}, true},
      // A background, a centre in hundredths of a degree and a height in thousands of
      // counts: the normal equations' diagonal spans fourteen orders.
      {"mixed units",
       {4.0, 1.0e4, 5.0e-4, 1.0e4, 3.0e8, 2.0, 5.0e-4, 2.0, 2.0e-6},
       {1, 2, 3},
       true},
      {"singular", {1, 2, 2, 4}, {1, 2}, false},
      {"singular in rounding", {1, 1, 1, 1 + 1e-17}, {1, 1}, false},
      {"zero diagonal", {0, 0, 0, 1}, {0, 1}, false},
      {"negative diagonal", {-1, 0, 0, 1}, {1, 1}, false},
      {"not a number", {nan, 0, 0, 1}, {1, 1}, false},
  };
  for (const SystemCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::vector<double>> symmetric = Symmetric(c.a, c.b);
    ASSERT_EQ(symmetric.has_value(), c.solvable);
    if (!c.solvable) {
      continue;
    }
    const std::optional<std::vector<double>> dense = SolveDense(c.a, c.b);
    ASSERT_TRUE(dense.has_value());
    for (std::size_t i = 0; i < c.b.size(); ++i) {
      EXPECT_NEAR((*symmetric)[i], (*dense)[i], 1e-9 * std::max(1.0, std::abs((*dense)[i])));
    }
  }
}

TEST(DenseSolve, SymmetricRefusesSizesThatDisagree) {
  std::vector<double> a = {1, 0, 0, 1};
  const std::vector<double> b = {1, 1};
  std::vector<double> x(3);
  std::vector<double> scales(2);
  EXPECT_FALSE(SolveSymmetricInPlace(a, b, x, scales));
}

}  // namespace
}  // namespace pellum
