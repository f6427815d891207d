#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "cell/cell_refinement.h"

namespace pellum {
namespace {

constexpr double kCopper = 1.5405929;

CellSpaceGroup Group(const char* symbol) {
  CellSpaceGroup group;
  std::string error;
  EXPECT_TRUE(FindCellSpaceGroup(symbol, group, error)) << symbol << ": " << error;
  return group;
}

// The allowed lines of a cell between 10 and highest degrees, as exact calibrated lines.
std::vector<ObservedLine> LinesOf(const CellSpaceGroup& group, const UnitCell& cell,
                                  double wavelength = kCopper, double highest = 100.0) {
  std::vector<AllowedLine> allowed;
  std::string error;
  EXPECT_TRUE(AllowedLines(group, cell, QOfTwoTheta(highest, wavelength), allowed, error));
  std::vector<ObservedLine> lines;
  for (const AllowedLine& line : allowed) {
    const double twoTheta = TwoThetaOfQ(line.q, wavelength);
    if (twoTheta > 10.0)
      lines.push_back({twoTheta, kDefaultLineSu, twoTheta, 100.0});
  }
  return lines;
}

CellRequest RequestOf(const char* symbol, UnitCell trial, std::vector<ObservedLine> lines) {
  CellRequest request;
  request.group = Group(symbol);
  request.trial = trial;
  request.wavelength = kCopper;
  request.lines = std::move(lines);
  return request;
}

// Every crystal system, each in a group with absences: the lines of the true cell, refined
// from a trial cell off by 2e-4 in each free length and 0.02 degrees in each free angle, give
// the true cell back, and the group's absences are no line.
TEST(CellRefinement, RecoversTheCellOfEverySystem) {
  struct Case {
    const char* symbol;
    UnitCell cell;
    Hkl absent;  // a reflection the group forbids
    // The trial cell's relative error in each free length, the indexing tolerance and the
    // lines' wavelength and range: a rounded trial cell at a synchrotron's narrow tolerance
    // finds the true cell, not one that a few of the lines fit.
    double off = 2e-4;
    double tolerance = kDefaultIndexTolerance;
    double wavelength = kCopper;
    double highest = 100.0;
  };
  const Case cases[] = {
      {"F d -3 m", {{5.431179, 5.431179, 5.431179, 90, 90, 90}}, {2, 0, 0}},
      {"I 41/a m d", {{3.7852, 3.7852, 9.5139, 90, 90, 90}}, {1, 0, 0}},
      {"P 63/m m c", {{3.2094, 3.2094, 5.2108, 90, 90, 120}}, {0, 0, 1}},
      {"R -3 c:H", {{4.759091, 4.759091, 12.991779, 90, 90, 120}}, {0, 0, 3}},
      {"R -3 c:H",
       {{4.759091, 4.759091, 12.991779, 90, 90, 120}},
       {0, 0, 3},
       6e-4,
       0.005,
       0.413011,
       40.0},
      {"R -3 m:R", {{5.2, 5.2, 5.2, 55.3, 55.3, 55.3}}, {}},
      {"P n m a", {{5.3, 7.6, 5.4, 90, 90, 90}}, {1, 0, 0}},
      {"P 21/c", {{5.1, 6.3, 7.2, 90, 104.5, 90}}, {0, 1, 0}},
      {"P 1 1 21/b", {{5.1, 6.3, 7.2, 90, 90, 98.0}}, {0, 0, 1}},
      {"P -1", {{5.1, 6.3, 7.2, 95.5, 104.5, 88.0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    CellRequest request =
        RequestOf(c.symbol, c.cell, LinesOf(Group(c.symbol), c.cell, c.wavelength, c.highest));
    request.wavelength = c.wavelength;
    const CellParameters parameters = ParametersOf(request.group.shape, request.group.uniqueAxis);
    std::vector<double> off = FreeValues(parameters, c.cell);
    for (std::size_t k = 0; k < off.size(); ++k)
      off[k] += parameters.free[k] < 3 ? c.off * off[k] : 0.02;
    request.trial = CellOf(parameters, off);
    request.tolerance = c.tolerance;
    const RefinedCell refined = RefineCell(request);
    ASSERT_TRUE(refined.ok) << refined.error;
    for (std::size_t i = 0; i < 6; ++i)
      EXPECT_NEAR(refined.cell.p[i], c.cell.p[i], 1e-9 * c.cell.p[i]) << kCellParameterNames[i];
    EXPECT_GE(refined.usedCount, refined.freeCount);
    EXPECT_NEAR(refined.volume, CellVolume(c.cell), 1e-8 * CellVolume(c.cell));
    for (const RefinedLine& line : refined.lines) {
      const double q = InverseSpacingSquared(c.cell, line.assignment.nearest.hkl);
      EXPECT_FALSE(!(c.absent == Hkl{}) && line.used &&
                   std::abs(InverseSpacingSquared(c.cell, c.absent) - q) < 1e-12)
          << "the absent reflection is a line";
    }
  }
}

// A trial cell of another shape than the group's, and symbols, are told apart.
TEST(CellRefinement, ReadsGroupsAndRefusesCellsOfAnotherShape) {
  EXPECT_EQ(Group("P 21/c").number, 14);
  EXPECT_EQ(Group("P 21/c").uniqueAxis, 1);
  EXPECT_EQ(Group("167").name, "R -3 c:H");
  EXPECT_EQ(Group("167").shape, CellShape::Hexagonal);
  EXPECT_EQ(Group("R -3 c:R").shape, CellShape::Rhombohedral);
  CellSpaceGroup none;
  std::string error;
  EXPECT_FALSE(FindCellSpaceGroup("Q 99", none, error));
  EXPECT_NE(error.find("Q 99"), std::string::npos);

  const struct {
    const char* symbol;
    UnitCell cell;
    const char* needs;
  } cases[] = {
      {"F d -3 m", {{5.4, 5.4, 5.5, 90, 90, 90}}, "a = b = c and alpha = beta = gamma = 90"},
      {"P 63/m m c", {{3.2, 3.2, 5.2, 90, 90, 90}}, "gamma = 120"},
      {"P 21/c", {{5, 6, 7, 90, 100, 95}}, "alpha = gamma = 90 (unique axis b)"},
      {"P n m a", {{5, 6, 7, 90, 91, 90}}, "alpha = beta = gamma = 90"},
      {"P -1", {{5, 6, 7, 170, 170, 170}}, "angles that close a cell"},
  };
  for (const auto& c : cases) {
    const RefinedCell refined = RefineCell(RequestOf(c.symbol, c.cell, {{30.0, 0.01, 30.0, 1}}));
    EXPECT_FALSE(refined.ok) << c.symbol;
    EXPECT_NE(refined.error.find(c.needs), std::string::npos) << refined.error;
  }
}

// Equal spacings are one line, shown by the reflection of most non-negative indices.
TEST(CellIndexing, EqualSpacingsAreOneLineAndNearLinesAreAmbiguous) {
  std::vector<AllowedLine> allowed;
  std::string error;
  ASSERT_TRUE(
      AllowedLines(Group("P m -3 m"), {{4, 4, 4, 90, 90, 90}}, 27.0 / 16.0 + 1e-9, allowed, error));
  ASSERT_FALSE(allowed.empty());
  EXPECT_EQ(allowed.back().hkl, (Hkl{5, 1, 1}));  // 3 3 3 has the same spacing
  EXPECT_EQ(DistinctLinesUpTo(allowed, 27.0 / 16.0), static_cast<int>(allowed.size()));

  const std::vector<AllowedLine> lines = {{{1, 0, 0}, QOfTwoTheta(30.00, kCopper)},
                                          {{0, 0, 1}, QOfTwoTheta(30.04, kCopper)}};
  const struct {
    double twoTheta;
    LineIndexing kind;
    Hkl nearest;
  } cases[] = {
      {30.015, LineIndexing::Ambiguous, {1, 0, 0}},
      {30.07, LineIndexing::Indexed, {0, 0, 1}},
      {29.96, LineIndexing::Indexed, {1, 0, 0}},
      {35.00, LineIndexing::Unindexed, {}},
  };
  for (const auto& c : cases) {
    const LineAssignment a = IndexLine(c.twoTheta, lines, kCopper, 0.05);
    EXPECT_EQ(a.kind, c.kind) << c.twoTheta;
    EXPECT_EQ(a.nearest.hkl, c.nearest) << c.twoTheta;
  }
}

// An impurity's line is shown unindexed, a line shifted by many su is marked an outlier and,
// left out by its hkl, no longer pulls the cell.
TEST(CellRefinement, ShowsUnindexedLinesAndOutliers) {
  const UnitCell silicon{{5.431179, 5.431179, 5.431179, 90, 90, 90}};
  std::vector<ObservedLine> lines = LinesOf(Group("F d -3 m"), silicon);
  for (std::size_t i = 0; i < lines.size(); ++i)  // a scatter of 0.001 degrees
    lines[i].twoTheta += (i % 2 == 0 ? 1e-3 : -1e-3);
  lines[2].twoTheta += 0.03;  // 3 1 1
  lines.push_back({33.0, 0.01, 33.0, 10.0});
  CellRequest request = RequestOf("F d -3 m", silicon, lines);
  RefinedCell refined = RefineCell(request);
  ASSERT_TRUE(refined.ok) << refined.error;
  EXPECT_EQ(refined.lines.back().assignment.kind, LineIndexing::Unindexed);
  EXPECT_TRUE(refined.lines[2].outlier);
  EXPECT_FALSE(refined.lines[1].outlier);
  EXPECT_GT(std::abs(refined.cell.p[0] - silicon.p[0]), 1e-5);

  request.excludedHkls = {{3, 1, 1}};
  refined = RefineCell(request);
  ASSERT_TRUE(refined.ok) << refined.error;
  EXPECT_TRUE(refined.lines[2].excluded);
  EXPECT_FALSE(refined.lines[2].used);
  EXPECT_NEAR(refined.cell.p[0], silicon.p[0], 3e-5);
  EXPECT_NEAR(refined.lines[2].difference, 0.031, 1e-3);

  // A satellite 0.012 degrees beside 2 2 0 loses the reflection to the line itself, so no
  // reflection is counted twice; with the line left out by its two-theta, the satellite
  // takes it.
  request.excludedHkls.clear();
  const double line220 = request.lines[1].twoTheta;
  request.lines.push_back({line220 + 0.012, 0.03, line220 + 0.012, 5.0});
  refined = RefineCell(request);
  ASSERT_TRUE(refined.ok) << refined.error;
  const Hkl hkl220 = refined.lines[1].assignment.nearest.hkl;
  EXPECT_TRUE(refined.lines[1].used);
  EXPECT_EQ(refined.lines.back().assignment.kind, LineIndexing::Unindexed);
  EXPECT_FALSE(refined.lines.back().used);
  request.excludedTwoThetas = {line220};
  refined = RefineCell(request);
  ASSERT_TRUE(refined.ok) << refined.error;
  EXPECT_TRUE(refined.lines[1].excluded);
  EXPECT_EQ(refined.lines.back().assignment.nearest.hkl, hkl220);
  EXPECT_TRUE(refined.lines.back().used);
}

// As many lines as free parameters fit exactly: no scatter to take an esd from.
TEST(CellRefinement, HasNoScatterEsdWithAsManyLinesAsParameters) {
  const UnitCell silicon{{5.431179, 5.431179, 5.431179, 90, 90, 90}};
  const RefinedCell refined =
      RefineCell(RequestOf("F d -3 m", silicon, {LinesOf(Group("F d -3 m"), silicon)[0]}));
  ASSERT_TRUE(refined.ok) << refined.error;
  EXPECT_TRUE(std::isnan(refined.esdScatter[0]));
  EXPECT_TRUE(std::isnan(refined.esd[0]));
  EXPECT_EQ(refined.esd[3], 0.0);
  EXPECT_EQ(
      RefineCell(RequestOf("P 63/m m c", {{3.2, 3.2, 5.2, 90, 90, 120}}, {{30.0, 0.01, 30.0, 1}}))
          .ok,
      false);
}

// Over many films, each with its own calibration error drawn from the calibration's
// covariance and its own reading noise, the true cell lies within 1 and 2 esd about as
// often as a normal error would; with the scatter's esd alone it falls well short.
TEST(CellRefinement, EsdsCoverTheTrueCell) {
  const UnitCell corundum{{4.759091, 4.759091, 12.991779, 90, 90, 120}};
  const CellSpaceGroup group = Group("R -3 c:H");
  const std::vector<ObservedLine> exact = LinesOf(group, corundum);
  FitQuality calibration;
  calibration.uncertaintiesDefined = true;
  calibration.centre = 55.0;
  calibration.scale = 30.0;
  const std::array<double, 3> su = {0.004, 0.003, 0.002};  // of the correction's t-terms
  for (int i = 0; i < 3; ++i)
    calibration.scaledCovariance[static_cast<std::size_t>(i * 4)] = su[i] * su[i];
  constexpr double kNoise = 0.003;
  std::mt19937_64 random(33);
  std::normal_distribution<double> normal;
  constexpr int kFilms = 400;
  std::array<int, 2> within{}, withinScatter{};
  for (int film = 0; film < kFilms; ++film) {
    std::array<double, 3> shift{};
    for (int i = 0; i < 3; ++i)
      shift[i] = su[i] * normal(random);
    std::vector<ObservedLine> lines = exact;
    for (ObservedLine& line : lines) {
      const double t = (line.experimental - calibration.centre) / calibration.scale;
      line.twoTheta += shift[0] + shift[1] * t + shift[2] * t * t + kNoise * normal(random);
      line.su = kNoise;
    }
    CellRequest request = RequestOf("R -3 c:H", corundum, lines);
    request.calibration = &calibration;
    const RefinedCell refined = RefineCell(request);
    ASSERT_TRUE(refined.ok) << refined.error;
    const double error = std::abs(refined.cell.p[0] - corundum.p[0]);
    for (int k = 0; k < 2; ++k) {
      within[k] += error <= (k + 1) * refined.esd[0];
      withinScatter[k] += error <= (k + 1) * refined.esdScatter[0];
    }
  }
  EXPECT_NEAR(within[0] / double(kFilms), 0.683, 0.06);
  EXPECT_NEAR(within[1] / double(kFilms), 0.954, 0.03);
  EXPECT_LT(withinScatter[1] / double(kFilms), 0.85);
}

// The figures by hand: four lines of a primitive cubic cell of a = 4 (q = n / 16).
TEST(FiguresOfMerit, FollowThePublishedDefinitions) {
  std::vector<AllowedLine> allowed;
  for (int n : {1, 2, 3, 4, 5, 6})
    allowed.push_back({{}, n / 16.0});
  const double q[4] = {1 / 16.0, 2 / 16.0, 3 / 16.0, 4 / 16.0};
  const double dq[4] = {1e-4, -1e-4, 2e-4, 2e-4};
  const double d2t[4] = {0.01, -0.02, 0.01, 0.02};
  std::vector<IndexedLine> lines;
  for (int i = 3; i >= 0; --i) {  // in any order
    const double calc = TwoThetaOfQ(q[i], kCopper);
    lines.push_back({q[i] + dq[i], q[i], calc + d2t[i], calc});
  }
  // M4 = Q4 / (2 eps N4): Q4 = 0.2502, eps = 1.5e-4, N4 = 4 -> 208.5.
  const FigureOfMerit m = DeWolffM20(lines, allowed);
  EXPECT_NEAR(m.value, 0.2502 / (2 * 1.5e-4 * 4), 1e-9);
  EXPECT_EQ(m.n, 4);
  EXPECT_EQ(m.possible, 4);
  // F4 = (1 / 0.015) (4 / 4).
  const FigureOfMerit f = SmithSnyderFN(lines, allowed, kCopper);
  EXPECT_NEAR(f.value, 1 / 0.015, 1e-9);
  EXPECT_EQ(f.possible, 4);
  EXPECT_NEAR(f.meanDifference, 0.015, 1e-12);
  EXPECT_TRUE(std::isnan(DeWolffM20({}, allowed).value));
}

// The esds of a tetragonal cell against the definitions worked out independently: the
// derivatives of two-theta by a and c written out, N = J^T W J, the scatter's esd, the
// calibration's through A V A^T, and the volume's from both.
TEST(CellRefinement, EsdsFollowTheirDefinitions) {
  const UnitCell truth{{3.7852, 3.7852, 9.5139, 90, 90, 90}};
  std::vector<ObservedLine> lines = LinesOf(Group("I 41/a m d"), truth);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i].twoTheta += 0.004 * std::sin(3.0 * double(i));
    lines[i].su = 0.002 + 0.001 * double(i % 3);
  }
  FitQuality calibration;
  calibration.uncertaintiesDefined = true;
  calibration.centre = 50.0;
  calibration.scale = 25.0;
  calibration.scaledCovariance = {4e-6, 1e-6, 0, 1e-6, 9e-6, -2e-6, 0, -2e-6, 1e-6};
  CellRequest request = RequestOf("I 41/a m d", truth, lines);
  request.calibration = &calibration;
  const RefinedCell r = RefineCell(request);
  ASSERT_TRUE(r.ok) << r.error;
  const double a = r.cell.p[0], c = r.cell.p[2];
  std::vector<std::array<double, 2>> j;
  std::vector<double> w, t;
  double sum = 0.0;
  for (const RefinedLine& line : r.lines) {
    ASSERT_TRUE(line.used);
    const Hkl& m = line.assignment.nearest.hkl;
    const double q = (m.h * m.h + m.k * m.k) / (a * a) + m.l * m.l / (c * c);
    const double theta = std::asin(kCopper * std::sqrt(q) / 2.0);
    // d(2theta, degrees)/dq, then dq/da and dq/dc.
    const double perQ = 360.0 / std::numbers::pi * kCopper / (4.0 * std::sqrt(q) * std::cos(theta));
    j.push_back({perQ * -2.0 * (m.h * m.h + m.k * m.k) / (a * a * a),
                 perQ * -2.0 * m.l * m.l / (c * c * c)});
    w.push_back(1.0 / (line.observed.su * line.observed.su));
    t.push_back((line.observed.experimental - 50.0) / 25.0);
    sum += w.back() * line.difference * line.difference;
  }
  double n11 = 0, n12 = 0, n22 = 0;
  for (std::size_t i = 0; i < j.size(); ++i) {
    n11 += w[i] * j[i][0] * j[i][0];
    n12 += w[i] * j[i][0] * j[i][1];
    n22 += w[i] * j[i][1] * j[i][1];
  }
  const double det = n11 * n22 - n12 * n12;
  const double inv[2][2] = {{n22 / det, -n12 / det}, {-n12 / det, n11 / det}};
  const double reduced = sum / double(j.size() - 2);
  double cal[2][2] = {};
  for (std::size_t i = 0; i < j.size(); ++i)
    for (std::size_t k = 0; k < j.size(); ++k) {
      const double gi[3] = {1, t[i], t[i] * t[i]}, gk[3] = {1, t[k], t[k] * t[k]};
      double v = 0.0;
      for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
          v += gi[x] * calibration.scaledCovariance[std::size_t(x * 3 + y)] * gk[y];
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < 2; ++q) {
          const double api = (inv[p][0] * j[i][0] + inv[p][1] * j[i][1]) * w[i];
          const double aqk = (inv[q][0] * j[k][0] + inv[q][1] * j[k][1]) * w[k];
          cal[p][q] += api * v * aqk;
        }
    }
  const double scatterA = std::sqrt(inv[0][0] * reduced), scatterC = std::sqrt(inv[1][1] * reduced);
  EXPECT_NEAR(r.esdScatter[0], scatterA, 1e-6 * scatterA);
  EXPECT_NEAR(r.esdScatter[1], scatterA, 1e-6 * scatterA);  // b is a
  EXPECT_NEAR(r.esdScatter[2], scatterC, 1e-6 * scatterC);
  EXPECT_NEAR(r.esdCalibration[0], std::sqrt(cal[0][0]), 1e-6 * std::sqrt(cal[0][0]));
  EXPECT_NEAR(r.esdCalibration[2], std::sqrt(cal[1][1]), 1e-6 * std::sqrt(cal[1][1]));
  EXPECT_NEAR(r.esd[2], std::hypot(scatterC, std::sqrt(cal[1][1])), 1e-6 * r.esd[2]);
  // V = a^2 c: its gradient (2ac, a^2) through the whole covariance.
  const double g[2] = {2 * a * c, a * a};
  double variance = 0.0;
  for (int p = 0; p < 2; ++p)
    for (int q = 0; q < 2; ++q)
      variance += g[p] * (inv[p][q] * reduced + cal[p][q]) * g[q];
  EXPECT_NEAR(r.volumeEsd, std::sqrt(variance), 1e-6 * std::sqrt(variance));
  EXPECT_EQ(r.esd[4], 0.0);
}

}  // namespace
}  // namespace pellum
