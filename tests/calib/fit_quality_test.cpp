// The quality figures against an independent computation: long double normal equations on
// the raw readings, solved by Gauss-Jordan elimination, on random reading sets.
#include "calib/fit_quality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <system_error>
#include <vector>

#include "calib/accurate_hypot.h"
#include "calib/calibration_points.h"
#include "calib/calibration_record.h"
#include "calib/calibration_record_check.h"
#include "calib/calibration_summary.h"
#include "calib/entry_validation.h"
#include "calib/fit.h"
#include "calib/fit_model.h"
#include "calib/reading_offsets.h"
#include "calib/reference_table.h"
#include "tests/support/silicon_hkls.h"

namespace pellum {
namespace {

using Long = long double;

// (G^T W G)^-1 for the model's p columns (1, x, x^2), by Gauss-Jordan with pivoting.
std::vector<std::vector<Long>> InverseNormal(const std::vector<CalibrationPoint>& points, int p) {
  // Augmented matrix [N | I] with p rows and 2p columns. Once elimination ends, the right half
  // holds N^-1.
  std::vector<std::vector<Long>> m(p, std::vector<Long>(2 * p, 0.0L));
  for (const CalibrationPoint& pt : points) {
    // Each point adds w g g^T, with weight 1/sigma^2 and basis g = (1, x, x^2). Only the first p
    // entries are used, so p = 2 builds the straight-line system.
    const Long w = 1.0L / (Long(pt.sigma) * pt.sigma);
    const Long g[3] = {1.0L, Long(pt.x), Long(pt.x) * pt.x};
    for (int i = 0; i < p; ++i)
      for (int j = 0; j < p; ++j)
        m[i][j] += w * g[i] * g[j];
  }
  // The identity in the right half is what elimination turns into the inverse.
  for (int i = 0; i < p; ++i)
    m[i][p + i] = 1.0L;
  // Partial pivoting: for each column, the row with the largest magnitude is swapped up, then
  // normalised so its pivot is 1. Callers reach this only with more points than parameters.
  for (int col = 0; col < p; ++col) {
    int pivot = col;
    for (int r = col + 1; r < p; ++r)
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col]))
        pivot = r;
    std::swap(m[col], m[pivot]);
    const Long d = m[col][col];
    for (Long& v : m[col])
      v /= d;
    // Eliminates the column from every other row, above as well as below. After the last column
    // the left half is the identity, so no back substitution is needed.
    for (int r = 0; r < p; ++r) {
      if (r == col)
        continue;
      const Long f = m[r][col];
      for (int c = 0; c < 2 * p; ++c)
        m[r][c] -= f * m[col][c];
    }
  }
  std::vector<std::vector<Long>> inverse(p, std::vector<Long>(p));
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < p; ++j)
      inverse[i][j] = m[i][p + j];
  return inverse;
}

// Simulates one film. It applies a common shift s of up to 0.4 degrees, a scale error k of up to
// 0.004 per degree about 50 degrees, and independent noise of up to 0.01 degrees per reading. Bit
// i of a random mask selects reference line i.
std::vector<CalibrationPoint> RandomReadings(std::mt19937_64& random) {
  std::uniform_real_distribution<double> shift(-0.4, 0.4), scale(-0.004, 0.004), noise(-0.01, 0.01);
  std::uniform_int_distribution<int> mask(0, 63);
  const double s = shift(random), k = scale(random);
  std::vector<CalibrationPoint> points;
  // Masks that select fewer than two lines (0 or one bit set) are redrawn, since a fit needs two
  // points. Each redraw takes fresh random numbers.
  while (points.size() < 2) {
    points.clear();
    const int used = mask(random);
    for (std::size_t i = 0; i < ReferenceTable.size(); ++i) {
      if ((used >> i) & 1) {
        const double actual = ReferenceTable[i].twoTheta;
        // Readings as typed: rounded to a thousandth of a degree.
        const double reading =
            std::round((actual + s + k * (actual - 50.0) + noise(random)) * 1000.0) / 1000.0;
        // x is the rounded reading and y the actual angle. For example, actual 28.442 with s =
        // 0.1, k = 0.001 and no noise gives 28.442 + 0.1 - 0.021558, which rounds to 28.520.
        points.push_back({reading, actual, 0.0001});
      }
    }
  }
  return points;
}

TEST(FitQuality, AgreesWithAnIndependentComputationOnRandomSets) {
  // A fixed seed, so every run checks the same 400 reading sets.
  std::mt19937_64 random(20261209);
  for (int trial = 0; trial < 400; ++trial) {
    const std::vector<CalibrationPoint> points = RandomReadings(random);
    const CalibrationFit fit = FitCalibration(points);
    // The model in use follows PrefersStraightLine. p counts its parameters: 2 for a line, 3 for a
    // quadratic.
    const bool line = PrefersStraightLine(fit.result);
    const FitQuality q = AssessFit(points, SiliconHkls(points), fit.coefficients, line);
    const CalibrationCoefficients& c = fit.coefficients;
    const int p = line ? 2 : 3;
    const std::size_t n = points.size();
    ASSERT_EQ(q.rows.size(), n);
    // low and high start far outside any 2 theta, so the first reading replaces both.
    Long chi = 0.0L, sumSquares = 0.0L, largest = 0.0L, low = 1e9L, high = -1e9L;
    for (std::size_t i = 0; i < n; ++i) {
      const Long x = points[i].x;
      const Long calibrated = Long(c.a1) + Long(c.a2) * x + Long(c.a3) * x * x;
      // The residual is actual minus calibrated, the sign the rows are expected to carry.
      const Long residual = Long(points[i].y) - calibrated;
      EXPECT_NEAR(q.rows[i].calibrated, double(calibrated), 1e-9) << trial;
      EXPECT_NEAR(q.rows[i].residual, double(residual), 1e-9) << trial;
      EXPECT_EQ(q.rows[i].hkl, SiliconHkls(points)[i]);
      // The chi-square uses weighted residuals. The rms and the largest residual use the raw ones.
      chi += residual * residual / (Long(points[i].sigma) * points[i].sigma);
      sumSquares += residual * residual;
      largest = std::max(largest, std::fabs(residual));
      low = std::min(low, x);
      high = std::max(high, x);
    }
    EXPECT_NEAR(q.rms, double(std::sqrt(sumSquares / n)), 1e-9) << trial;
    EXPECT_NEAR(q.maxAbsResidual, double(largest), 1e-9) << trial;
    // maxRow must name a row whose residual magnitude is the largest, checked more tightly than
    // maxAbsResidual itself.
    EXPECT_NEAR(std::fabs(q.rows[q.maxRow].residual), double(largest), 1e-12) << trial;
    // The range ends are readings themselves, so exact equality is required.
    EXPECT_EQ(q.rangeLow, double(low));
    EXPECT_EQ(q.rangeHigh, double(high));
    // Uncertainties need a degree of freedom left over. Two points with a line, or three with a
    // quadratic, leave none, and the covariance checks are skipped.
    ASSERT_EQ(q.uncertaintiesDefined, n > static_cast<std::size_t>(p)) << trial;
    if (!q.uncertaintiesDefined)
      continue;
    const auto inverse = InverseNormal(points, p);
    // The reduced chi-square scales the inverse normal matrix, so the su follow the actual scatter
    // rather than the nominal sigma. For n = 6 and p = 3 it is chi / 3.
    const Long reduced = chi / Long(n - p);
    for (int i = 0; i < p; ++i) {
      const double expected = double(std::sqrt(inverse[i][i] * reduced));
      EXPECT_NEAR(q.su[i], expected, 1e-6 * expected) << trial << " su_a" << i + 1;
      for (int j = 0; j < p; ++j) {
        const double cov = double(inverse[i][j] * reduced);
        // The covariance is a flattened 3x3 row-major array even for a line, and only its p by p
        // block is compared. The 1e-30 allowance covers entries that are zero.
        EXPECT_NEAR(q.covariance[i * 3 + j], cov, 1e-6 * std::fabs(cov) + 1e-30) << trial;
      }
    }
    // The correction's su anywhere on the film, from the full covariance.
    for (double x : {20.0, 45.0, 70.0, 95.0}) {
      // g(x) = (1, x, x^2) carries the coefficient covariance C to the correction at x, whose
      // variance is g^T C g.
      const Long g[3] = {1.0L, x, Long(x) * x};
      Long variance = 0.0L;
      for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j)
          variance += g[i] * inverse[i][j] * g[j] * reduced;
      const double expected = double(std::sqrt(variance));
      EXPECT_NEAR(CorrectionUncertainty(q, x), expected, 1e-6 * expected) << trial << " at " << x;
      // And between two readings: g(x)^T C g(30), the lines of one film correlated.
      const Long h[3] = {1.0L, 30.0L, 900.0L};
      Long covariance = 0.0L;
      for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j)
          covariance += g[i] * inverse[i][j] * h[j] * reduced;
      // The absolute 1e-14 allowance covers covariances near zero, where a relative tolerance
      // alone would be too strict.
      EXPECT_NEAR(CorrectionCovariance(q, x, 30.0), double(covariance),
                  1e-6 * std::fabs(double(covariance)) + 1e-14)
          << trial << " at " << x;
    }
  }
}

// The norm behind the uncertainties, correctly rounded on every system: the last three are
// cases the Windows C runtime's hypot gets one bit wrong.
TEST(AccurateHypot, IsCorrectlyRoundedWithoutOverflow) {
  // HUGE_VAL is positive infinity for double.
  const double inf = HUGE_VAL;
  struct Case {
    double x, y, hypot;
  };
  // The cases cover sign, zero, inputs near 1e300 whose squares would overflow, subnormal inputs,
  // and infinity with NaN, which must give infinity. The hex-float cases fix every bit of input
  // and result.
  const Case cases[] = {
      {3.0, 4.0, 5.0},
      {-3.0, 4.0, 5.0},
      {0.0, -2.5, 2.5},
      {1e300, 1e300, 1.4142135623730951e300},
      {3e-310, 4e-310, 5e-310},
      {inf, std::nan(""), inf},
      {0x1.56b965bd52146p+0, 0x1.5d33b7215ef9cp+0, 0x1.e9498399b3e91p+0},
      {0x1.3fb73addb013ap+1, 0x1.759636431ce16p+1, 0x1.ebb773ea9de61p+1},
      {0x1.695168f71b83dp+2, 0x1.36c1bceb8320ep+11, 0x1.36c1f16ee0b43p+11},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AccurateHypot(c.x, c.y), c.hypot) << c.x << ", " << c.y;
  // A NaN with a finite partner gives NaN, unlike the infinity case above.
  EXPECT_TRUE(std::isnan(AccurateHypot(1.0, std::nan(""))));
}

TEST(FitQuality, StraightLineAndExactFitsHaveNoUncertainties) {
  // Two points only, so whatever the model, no degree of freedom is left for uncertainties.
  const std::vector<CalibrationPoint> two = {{28.45, 28.442, 1e-4}, {88.04, 88.03, 1e-4}};
  const CalibrationFit fit = FitCalibration(two);
  const FitQuality q =
      AssessFit(two, SiliconHkls(two), fit.coefficients, PrefersStraightLine(fit.result));
  EXPECT_TRUE(q.straightLine);
  EXPECT_FALSE(q.uncertaintiesDefined);
  // With no uncertainties, the correction's su is NaN, not zero.
  EXPECT_TRUE(std::isnan(CorrectionUncertainty(q, 50.0)));
  EXPECT_EQ(q.rows[0].hkl, "1 1 1");
  EXPECT_EQ(q.rows[1].hkl, "4 2 2");
}

// A reading is far when it lies more than maxOffset from its slot's actual line. Negative readings
// are skipped.
TEST(ReadingOffsets, FarReadingsAreNamedWithTheirDifference) {
  struct Case {
    ParsedEntries values;
    double maxOffset;
    std::vector<std::size_t> far;
  };
  const Case cases[] = {
      {{28.45, 47.31, 56.13, 69.14, 76.39, 88.04}, 1.0, {}},
      {{28.45, 47.31, 65.021, -1, -1, -1}, 1.0, {2}},
      {{28.45, 47.31, 65.021, -1, -1, -1}, 10.0, {}},
      // Within the limit is accepted; far below is far.
      {{29.44, 46.31, -1, -1, -1, -1}, 1.0, {}},
      {{0.0, 1e-320, -1, -1, -1, -1}, 1.0, {0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> found;
    // Only the slot indices are compared here. The messages are checked below.
    for (const FarReading& r : FindFarReadings(BuiltInTableLines(), c.values, c.maxOffset))
      found.push_back(r.slot);
    EXPECT_EQ(found, c.far) << c.values[0] << " " << c.maxOffset;
  }
  const std::vector<CalibrationLine> table = BuiltInTableLines();
  // Only 55.0 is far at 0.5: 55.0 - 56.122 = -1.122. 88.0 is 0.03 from 88.03.
  const ParsedEntries slip = {28.45, 47.31, 55.0, -1, -1, 88.0};
  // The limit is printed as "degrees" for 0.5 and "degree" for 1, and the actual angle to three
  // decimals.
  EXPECT_EQ(DescribeFarReadings(table, FindFarReadings(table, slip, 0.5), 0.5),
            "Readings more than 0.5 degrees from the actual 2 theta of their reflection:\n"
            "3 1 1: reading 55, actual 56.122, difference -1.122");
  // Another reference's lines, named by their hkl; readings past its last line are none.
  const std::vector<CalibrationLine> silicon640e = {
      {"1 1 1", 42.82832231342157}, {"2 2 0", 71.2}, {"3 1 1", 86.8}};
  // Four readings against three lines. 71.2 matches exactly, -1 is skipped, and 99.0 has no line,
  // so it is not reported. Only 44 - 42.828 = +1.172 remains.
  const std::vector<double> values = {44.0, 71.2, -1.0, 99.0};
  EXPECT_EQ(DescribeFarReadings(silicon640e, FindFarReadings(silicon640e, values, 1.0), 1.0),
            "Readings more than 1 degree from the actual 2 theta of their reflection:\n"
            "1 1 1: reading 44, actual 42.828, difference +1.172");
}

// A six-point quadratic record is written and read back bit for bit and compared byte for byte.
// Then a chosen rule is written and read back. Then two tables of records are read, each expecting
// acceptance or a given refusal.
TEST(CalibrationRecord, KeepsEveryBitAndRefusesWhatIsNotOne) {
  const std::vector<CalibrationPoint> six = {{28.45, 28.442, 1e-4}, {47.31, 47.303, 1e-4},
                                             {56.13, 56.122, 1e-4}, {69.14, 69.13, 1e-4},
                                             {76.39, 76.376, 1e-4}, {88.04, 88.03, 1e-4}};
  const CalibrationFit fit = FitCalibration(six);
  const FitQuality q = AssessFit(six, SiliconHkls(six), fit.coefficients, false);
  std::ostringstream written;
  // The fields are positional, in CalibrationRecord's order. The second write, whose first field
  // is true, produces "model straight-line".
  WriteCalibrationRecord({false,
                          fit.coefficients,
                          true,
                          q.covariance,
                          six,
                          ModelRule::ChiSquare,
                          {},
                          SiliconHkls(six)},
                         written);
  CalibrationRecord back;
  std::string error;
  std::istringstream in(written.str());
  ASSERT_TRUE(ReadCalibrationRecord(in, back, error)) << error;
  EXPECT_EQ(back.coefficients.a1, fit.coefficients.a1);
  EXPECT_EQ(back.coefficients.a2, fit.coefficients.a2);
  EXPECT_EQ(back.coefficients.a3, fit.coefficients.a3);
  EXPECT_EQ(back.coefficients.delta, fit.coefficients.delta);
  EXPECT_EQ(back.covariance, q.covariance);
  EXPECT_EQ(back.reference.phaseId, "Si");  // the built-in table, as the CIF names it
  EXPECT_EQ(back.reference.material, "silicon");
  ASSERT_EQ(back.points.size(), 6u);
  EXPECT_EQ(back.points[2].x, 56.13);
  EXPECT_EQ(back.rule, ModelRule::ChiSquare);
  // ChiSquare is the default rule, and no rule line is written for it.
  EXPECT_EQ(written.str().find("rule"), std::string::npos) << "the default's record as before";
  // Byte for byte the record docs/file-formats.md shows, as every earlier Pellum wrote it.
  EXPECT_EQ(written.str(),
            "# Pellum calibration: Actual 2 theta = a1 + a2 x + a3 x^2, x the experimental 2 "
            "theta\npellum-calibration 1\nmodel quadratic\na1 -0.006215050010224119\n"
            "a2 0.9999774605577304\na3 -4.6702307825325454e-07\ndelta 1.098727098032948e+34\n"
            "covariance 7.702493457784259e-05 -2.7427577890267484e-06 2.2231595578319494e-08 "
            "1.0312118348662771e-07 -8.642416483901079e-10 7.427476712371366e-12\n"
            "point 111 28.45 28.442\npoint 220 47.31 47.303\npoint 311 56.13 56.122\n"
            "point 400 69.14 69.13\npoint 331 76.39 76.376\npoint 422 88.04 88.03\n"
            "range 28.45 88.04\n");

  // A rule other than the report's is named, and read back.
  std::ostringstream chosen;
  WriteCalibrationRecord(
      {true, {1.0, 0.01, 0.999, 0.0}, false, {}, six, ModelRule::Significant, {}, SiliconHkls(six)},
      chosen);
  // The rule line follows the model line directly and precedes the coefficients.
  EXPECT_NE(chosen.str().find("model straight-line\nrule significant\na1 "), std::string::npos);
  std::istringstream chosenIn(chosen.str());
  ASSERT_TRUE(ReadCalibrationRecord(chosenIn, back, error)) << error;
  EXPECT_EQ(back.rule, ModelRule::Significant);

  // A minimal accepted record: header, model, three coefficients and two silicon points. Each case
  // varies it.
  const std::string head = "pellum-calibration 1\nmodel quadratic\n";
  const std::string body = "a1 0.1\na2 1\na3 0\npoint 111 28.45 28.442\npoint 422 88 88.03\n";
  struct Case {
    std::string text;
    const char* error;  // "" when the record is taken
  };
  // The accepted forms include comment and blank lines, CR LF and lone CR endings, and a leading
  // byte-order mark. The body plus kMaxRecordBytes of '#' exceeds the limit by construction.
  const Case cases[] = {
      {head + body, ""},
      {"# a note\r\n\r\n" + head + body, ""},
      {"\xEF\xBB\xBF" + head + body, ""},
      {"pellum-calibration 1\rmodel quadratic\ra1 0.1\ra2 1\ra3 0\rpoint 111 28.45 28.442\r"
       "point 422 88 88.03",
       ""},
      {"pellum-calibration 2\n" + body, "not a Pellum calibration record"},
      {"", "not a Pellum calibration record"},
      {head + "a1 nan\n" + body, "a1 is not a finite number"},
      {head + "a1 1e999\n" + body, "a1 is not a finite number"},
      {head + "a2 1x\n" + body, "a2 is not a finite number"},
      {head + body + "a1 0.2\n", "\"a1\" is given twice"},
      {head + "a2 1\na3 0\npoint 111 28.45 28.442\npoint 422 88 88.03\n", "no a1 line"},
      {head + body + "point 111 28.45 28.4\n",
       "a point is not \"point HKL READING ACTUAL\" of a silicon reflection"},
      {head + "a1 0.1\na2 1\na3 0\npoint 111 28.45 28.442\n", "fewer than two points"},
      {"pellum-calibration 1\nmodel straight-line\na1 0.1\na2 1\na3 1\n"
       "point 111 28.45 28.442\npoint 422 88 88.03\n",
       "a straight line with a3 not 0"},
      {head + body + "offset 3\n", "unknown line \"offset\""},
      {head + "rule significant\n" + body, ""},
      {head + "rule chi-square\n" + body, ""},
      {head + "rule best\n" + body, "the rule is none of chi-square, line, quadratic, significant"},
      {head + "rule line\nrule line\n" + body, "\"rule\" is given twice"},
      {head + body + std::string(kMaxRecordBytes, '#'), "longer than a calibration record can be"},
      // The first line tolerates blanks as every other line does.
      {"pellum-calibration 1 \nmodel quadratic\n" + body, ""},
      {" pellum-calibration\t1\r\nmodel quadratic\n" + body, ""},
      {"pellum-calibration 1 x\nmodel quadratic\n" + body, "not a Pellum calibration record"},
      // A word read from the file is shown with its control bytes escaped.
      {head + body + "\x1b]0;owned\x07 1\n", "unknown line \"\\x1b]0;owned\\x07\""},
      {head + "\x1b[2J\x1b[2J 1\n" + body, "unknown line \"\\x1b[2J\\x1b[2J\""},
  };
  // Another reference: named before the points, whose hkl are its lines'.
  const std::string ref = "standard si-640e 5.431179\nwavelength 2.289726 cr\n";
  // These points use the standard's hkl. 1 0 10 is written in comma form because one index has two
  // digits.
  const std::string refBody =
      "a1 0.1\na2 1\na3 0\npoint 111 42.84 42.82832231342157\npoint 1,0,10 88 88.1\n";
  // A standard and a wavelength must come together and before the points. The cell and the
  // wavelength must be positive. Each hkl field must hold exactly three indices, and "standard"
  // may appear only once.
  const Case referenceCases[] = {
      {head + ref + refBody, ""},
      {head + "standard al2o3-676a 4.759091 12.991779\nwavelength 1.6\n" + refBody, ""},
      {head + "standard si-640e 5.431179\n" + refBody,
       "a standard needs its wavelength, and a wavelength its standard"},
      {head + "wavelength 2.289726 cr\n" + body,
       "a standard needs its wavelength, and a wavelength its standard"},
      {head + "a1 0.1\na2 1\na3 0\npoint 111 28.45 28.442\n" + ref,
       "the standard and the wavelength come before the points"},
      {head + "standard si-640e\nwavelength 2.289726 cr\n" + refBody,
       "the standard is not \"standard NAME A [C]\" with a positive cell"},
      {head + "standard si-640e -5.4\nwavelength 2.289726 cr\n" + refBody,
       "the standard is not \"standard NAME A [C]\" with a positive cell"},
      {head + "standard si-640e 5.431179\nwavelength 0 cr\n" + refBody,
       "the wavelength is not \"wavelength LAMBDA [RADIATION]\" with a positive LAMBDA"},
      {head + ref + refBody + "point 1,0 60 60.1\n",
       "a point is not \"point HKL READING ACTUAL\" of a line of the standard"},
      {head + ref + refBody + "point 1111 60 60.1\n",
       "a point is not \"point HKL READING ACTUAL\" of a line of the standard"},
      {head + ref + refBody + "point 1,x,0 60 60.1\n",
       "a point is not \"point HKL READING ACTUAL\" of a line of the standard"},
      {head + ref + ref + refBody, "\"standard\" is given twice"},
  };
  // Both tables run through one loop. error is cleared per case, so an accepted case is seen to
  // leave it empty.
  for (std::span<const Case> table :
       {std::span<const Case>(cases), std::span<const Case>(referenceCases)}) {
    for (const Case& c : table) {
      std::istringstream text(c.text);
      error.clear();
      // Success is expected exactly when the expected error is the empty string.
      EXPECT_EQ(ReadCalibrationRecord(text, back, error), *c.error == '\0') << c.text.substr(0, 80);
      EXPECT_EQ(error, c.error) << c.text.substr(0, 80);
    }
  }
}

// The longest record Pellum can write, one point per line of a reference with the most lines
// and every field at its longest, reads back; a longer one is refused before anything is
// written, and an earlier file stays as it was.
TEST(CalibrationRecord, TheLongestRecordWrittenReadsBack) {
  const double longest = -2.2250738585072014e-308;  // 24 characters, the longest a double has
  // Every number field gets the longest double so that each line reaches its greatest width.
  CalibrationRecord record{false, {longest, longest, longest, longest}, true, {}, {}};
  record.covariance.fill(longest);
  record.rule = ModelRule::Significant;
  const double positive = -longest;  // a cell and a wavelength are positive
  record.reference = {"al2o3-676a", "", "", positive, positive, "cr", "", positive};
  // The most points a reference allows, each with the widest hkl.
  for (std::size_t i = 0; i < kMostReferenceLines; ++i) {
    record.points.push_back({longest, longest, kPointSigma});
    record.hkls.push_back("-999999 -999999 -999999");
  }
  std::ostringstream written;
  WriteCalibrationRecord(record, written);
  // Even the widest record fits the byte limit the reader enforces.
  EXPECT_LE(written.str().size(), kMaxRecordBytes);
  // An hkl with multi-digit indices is written as one comma-separated field.
  EXPECT_TRUE(written.str().find("\npoint -999999,-999999,-999999 -2.2250738585072014e-308 ") !=
              std::string::npos);
  // As an editor may have left it, every line ending in CR LF.
  std::string crlf;
  // Turns each LF into CR LF, adding one byte per line.
  for (char c : written.str())
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The limit must still hold after the extra byte per line.
  EXPECT_LE(crlf.size(), kMaxRecordBytes);
  for (const std::string& text : {written.str(), crlf}) {
    std::istringstream in(text);
    CalibrationRecord back;
    std::string error;
    ASSERT_TRUE(ReadCalibrationRecord(in, back, error)) << error;
    EXPECT_EQ(back.points.size(), kMostReferenceLines);
    EXPECT_EQ(back.hkls.back(), "-999999 -999999 -999999");
    EXPECT_EQ(back.points.back().x, longest);
  }

  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "pellum-longest-record.cal";
  // Known earlier content, so the refused write below can be seen to leave the file alone.
  std::ofstream(path) << "earlier\n";
  // The largest valid record is written over the earlier content.
  EXPECT_TRUE(WriteCalibrationRecordFile(path.string(), record));
  // More points than the most lines a reference has, past the head's room too.
  record.points.resize(kMostReferenceLines + kRecordHeadBytes / 32, record.points.back());
  // The hkl list is grown to match the point count, so only the size is out of bounds.
  record.hkls.resize(record.points.size(), record.hkls.back());
  std::ofstream(path) << "earlier\n";
  // The refusal happens before anything reaches the file.
  EXPECT_FALSE(WriteCalibrationRecordFile(path.string(), record));
  {
    // Closed before the removal: Windows refuses to remove a file still open.
    std::ifstream kept(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "earlier\n");
  }
  // Removal errors are ignored, so a leftover temporary file cannot fail the test.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// A record of another reference names it and each point's line, and reads back to the bit;
// its hkl stay one field whatever their digits.
TEST(CalibrationRecord, NamesAnotherReferenceAndItsLines) {
  // When every index is one digit, the field concatenates the digits. Otherwise it separates them
  // with commas, e.g. "2,-1,0" or "0,0,12".
  const struct {
    const char* hkl;
    const char* field;
  } hkls[] = {{"3 1 1", "311"},
              {"1 0 10", "1,0,10"},
              {"2 -1 0", "2,-1,0"},
              {"10 0 0", "10,0,0"},
              {"0 0 12", "0,0,12"}};
  for (const auto& h : hkls) {
    EXPECT_EQ(HklField(h.hkl), h.field);
    EXPECT_EQ(HklOfField(h.field), h.hkl);
  }
  // Refused fields: the wrong number of digits without commas, an empty index, non-digits, four
  // indices, or a lone sign. HklOfField returns "" for each.
  for (const char* bad : {"31", "3111", "1,1", "1,,1", "a,b,c", "1,2,3,4", "-11", "1,-,2"})
    EXPECT_EQ(HklOfField(bad), "") << bad;

  const std::vector<CalibrationPoint> points = {
      {25.6, 25.573, 1e-4}, {52.56, 52.551, 1e-4}, {76.9, 76.87, 1e-4}};
  const CalibrationFit fit = FitCalibration(points);
  // A quadratic record with no uncertainties, on three corundum points.
  CalibrationRecord record{false, fit.coefficients, false, {}, points};
  record.reference = {"al2o3-676a", "corundum SRM 676a", "R -3 c:H", 4.759091, 12.991779, "", "",
                      1.5405929};
  record.hkls = {"0 1 2", "0 2 4", "1 0 10"};
  std::ostringstream written;
  WriteCalibrationRecord(record, written);
  // The standard line carries c because the reference has one. Both the standard and the
  // wavelength lines sit between the header and the model line.
  EXPECT_NE(written.str().find("pellum-calibration 1\nstandard al2o3-676a 4.759091 12.991779\n"
                               "wavelength 1.5405929\nmodel quadratic\n"),
            std::string::npos)
      << written.str();
  EXPECT_NE(written.str().find("\npoint 1,0,10 76.9 76.87\n"), std::string::npos);
  CalibrationRecord back;
  std::string error;
  std::istringstream in(written.str());
  ASSERT_TRUE(ReadCalibrationRecord(in, back, error)) << error;
  EXPECT_EQ(back.reference.standard, "al2o3-676a");
  // Only the standard's name and the numbers are written, so the name read back is also the
  // phaseId, while material and radiation come back empty.
  EXPECT_EQ(back.reference.phaseId, "al2o3-676a");  // what the CIF names, not silicon
  EXPECT_EQ(back.reference.material, "");
  EXPECT_EQ(back.reference.a, 4.759091);
  EXPECT_EQ(back.reference.c, 12.991779);
  EXPECT_EQ(back.reference.radiation, "");
  EXPECT_EQ(back.reference.wavelength, 1.5405929);
  EXPECT_EQ(back.hkls, record.hkls);
  ASSERT_EQ(back.points.size(), 3u);
  EXPECT_EQ(back.points[2].y, 76.87);

  // Checked against the lines computed for it: each point on its line exactly, in order.
  const std::vector<CalibrationLine> lines = {
      {"0 1 2", 25.573}, {"1 0 4", 35.15}, {"0 2 4", 52.551}, {"1 0 10", 76.87}};
  // An unedited record matches its lines and yields no reason.
  EXPECT_EQ(CheckCalibrationRecord(back, 1.0, lines), "");
  struct Case {
    std::size_t point;
    std::string hkl;
    double x, y;
    std::string reason;
  };
  // Each case edits one point and expects a given reason. In the first case, 76.871 differs from
  // the line's 76.87. In the far case, 78 - 76.87 = +1.130, printed to three decimals. In the last
  // case, 76.95 stays within 1 degree, but the stored coefficients no longer follow from the
  // edited readings.
  const std::vector<Case> cases = {
      {2, "1 0 10", 76.9, 76.871, "the actual two-theta of 1 0 10 is not its line's, 76.87"},
      {2, "0 0 3", 76.9, 76.87, "the standard has no line 0 0 3 below 100 degrees"},
      {1, "0 1 2", 52.56, 25.573, "the reflection 0 1 2 is given twice"},
      {2, "1 0 4", 35.2, 35.15,
       "the points are not in the order of the standard's lines: 1 0 4 after 0 2 4"},
      {1, "0 2 4", -1, 52.551, "the reading of 0 2 4 is negative"},
      {2, "1 0 10", 78.0, 76.87,
       "Readings more than 1 degree from the actual 2 theta of their reflection:\n"
       "1 0 10: reading 78, actual 76.870, difference +1.130"},
      {2, "1 0 10", 76.95, 76.87, "The record's coefficients do not follow from its readings"},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps the edits independent.
    CalibrationRecord edited = back;
    edited.points[c.point].x = c.x;
    edited.points[c.point].y = c.y;
    edited.hkls[c.point] = c.hkl;
    // rfind(reason, 0) == 0 tests that the returned text starts with the reason.
    EXPECT_EQ(CheckCalibrationRecord(edited, 1.0, lines).rfind(c.reason, 0), 0u)
        << c.reason << " / " << CheckCalibrationRecord(edited, 1.0, lines);
  }
}

TEST(CalibrationSummary, NamesTheModelAndMarksTheLargestResidual) {
  const struct {
    const char* name;
    std::vector<CalibrationPoint> points;
    bool marked;  // an exact fit's residuals print as zero: none is the largest
    std::string range;
  } cases[] = {
      {"exact",
       {{28.45, 28.442, 1e-4}, {56.13, 56.122, 1e-4}, {88.04, 88.03, 1e-4}},
       false,
       "Calibrated range: 28.45 to 88.04 degrees\n"},
      {"six readings",
       {{28.465, 28.442, 1e-4},
        {47.31, 47.303, 1e-4},
        {56.13, 56.122, 1e-4},
        {69.14, 69.13, 1e-4},
        {76.39, 76.376, 1e-4},
        {88.045, 88.03, 1e-4}},
       true,
       "Calibrated range: 28.465 to 88.045 degrees\n"},
      // Readings given to different decimals: both ends to the most any reading has.
      {"mixed decimals",
       {{28.411, 28.442, 1e-4},
        {47.31, 47.303, 1e-4},
        {56.13, 56.122, 1e-4},
        {88.0209, 88.03, 1e-4}},
       true,
       "Calibrated range: 28.4110 to 88.0209 degrees\n"},
  };
  for (const auto& c : cases) {
    const CalibrationFit fit = FitCalibration(c.points);
    const FitQuality q = AssessFit(c.points, SiliconHkls(c.points), fit.coefficients,
                                   PrefersStraightLine(fit.result));
    const std::string text = DescribeCalibration(fit.coefficients, q);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              q.straightLine ? "Model: straight line" : "Model: quadratic");
    if (c.marked) {
      // The marker " *" must end the row of maxRow: it sits two characters before the newline
      // after that row's hkl.
      EXPECT_EQ(text.find(" *\n"), text.find('\n', text.find(q.rows[q.maxRow].hkl)) - 2) << c.name;
    } else {
      EXPECT_EQ(text.find('*'), std::string::npos) << c.name << "\n" << text;
    }
    // Values that round to zero must not print with a minus sign.
    EXPECT_EQ(text.find("-0.00000"), std::string::npos) << c.name;
    EXPECT_NE(text.find(c.range), std::string::npos) << c.name << "\n" << text;
    // The range line in the full text and CalibratedRangeText must agree.
    EXPECT_EQ("Calibrated range: " + CalibratedRangeText(q) + " degrees\n", c.range) << c.name;

    // The panel's brief form: value(su), the rule, and the rule of the next fit.
    const std::string brief = DescribeCalibrationBriefly(
        fit.coefficients, q, {ModelRule::Line, {}, ModelRule::Quadratic});
    EXPECT_TRUE(brief.starts_with(q.straightLine ? "Model: straight line, by the rule line\n"
                                                 : "Model: quadratic, by the rule line\n"));
    EXPECT_NE(brief.find("The next fit follows the rule quadratic.\n"), std::string::npos);
    EXPECT_EQ(brief.find("a3 significant"), std::string::npos) << "three readings test nothing";
    // From the table header on, the brief and full forms are identical.
    EXPECT_EQ(brief.substr(brief.find("\nhkl")), text.substr(text.find("\nhkl")));
  }
}

// Another reference's hkl of two digits widens the hkl column, header and all, so that the
// numbers stay in their columns; an unknown line is "?".
TEST(CalibrationSummary, TheHklColumnHoldsItsWidestEntry) {
  const std::vector<CalibrationPoint> points = {
      {25.6, 25.576, 1e-4}, {76.9, 76.87, 1e-4}, {88.04, 88.03, 1e-4}};
  const CalibrationFit fit = FitCalibration(points);
  FitQuality q = AssessFit(points, SiliconHkls(points), fit.coefficients, true);
  struct Case {
    std::vector<std::string> hkls;
    std::string header, firstRow;
  };
  // The hkl column is the widest entry plus two spaces. "1 1 12" gives 8 columns before "reading",
  // "10 1 10" gives 9, and "1 1 1" gives 7. An empty hkl prints as "?".
  const std::vector<Case> cases = {
      {{"0 1 2", "1 0 10", "1 1 12"}, "hkl     reading", "0 1 2   25.6000"},
      {{"0 1 2", "2 0 10", "10 1 10"}, "hkl      reading", "0 1 2    25.6000"},
      {{"", "1 1 1", "2 2 0"}, "hkl    reading", "?      25.6000"},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < q.rows.size(); ++i)
      q.rows[i].hkl = c.hkls[i];
    const std::string text = DescribeCalibration(fit.coefficients, q);
    const std::size_t header = text.find("hkl");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(text.substr(header, c.header.size()), c.header);
    const std::size_t row = text.find('\n', header) + 1;
    EXPECT_EQ(text.substr(row, c.firstRow.size()), c.firstRow);
    // Every row's reading ends where the header's "reading" ends.
    const std::size_t readingEnd = c.header.size();
    // Readings print to four decimals here (25.6000, 76.9000, 88.0400), so each row's reading ends
    // in '0' at the header's last column.
    for (std::size_t at = row, i = 0; i < q.rows.size(); ++i, at = text.find('\n', at) + 1)
      EXPECT_EQ(text[at + readingEnd - 1], '0') << c.hkls[i];
  }
}

// The su is rounded to two significant digits, and the value is given to the same last place. For
// example, 0.00013253 becomes 13 in the fifth decimal, so 0.04907(13). 0.0996 rounds up to 0.10,
// so 0.12(10). An su of 456 becomes 460, so the value shows as 12350. A NaN su prints the value
// alone to seven significant digits, a zero su prints the value as is, and a NaN value prints
// "nan".
TEST(ValueWithSu, TheSuInTwoDigitsOfTheValuesLastPlace) {
  const struct {
    double value, su;
    const char* text;
  } cases[] = {
      {0.04907239, 0.00013253, "0.04907(13)"},
      {1.001033, 0.0000485905, "1.001033(49)"},
      {-0.0062151, 0.0087764, "-0.0062(88)"},
      {0.123, 0.0996, "0.12(10)"},
      {1234.5, 56, "1234(56)"},
      {12345, 456, "12350(460)"},
      {0.1234567891, NAN, "0.1234568"},
      {0.5, 0.0, "0.5"},
      {-4.67e-7, 2.725e-6, "-0.0000005(27)"},
      {NAN, 0.1, "nan"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ValueWithSu(c.value, c.su), c.text) << c.value << " " << c.su;
}

}  // namespace
}  // namespace pellum

namespace pellum {
namespace {

// Weighted least squares of degree p - 1 in long double, by the normal equations on the raw
// readings; returns the chi-square.
Long IndependentChiSquare(const std::vector<CalibrationPoint>& points, int p) {
  // Solves a = N^-1 (G^T W y) with the same inverse, then sums the squared residuals divided by
  // sigma. The x^2 term enters only when p = 3.
  const auto inverse = InverseNormal(points, p);
  Long rhs[3] = {0.0L, 0.0L, 0.0L};
  for (const CalibrationPoint& pt : points) {
    const Long w = 1.0L / (Long(pt.sigma) * pt.sigma);
    const Long g[3] = {1.0L, Long(pt.x), Long(pt.x) * pt.x};
    for (int i = 0; i < p; ++i)
      rhs[i] += w * g[i] * pt.y;
  }
  Long a[3] = {0.0L, 0.0L, 0.0L};
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < p; ++j)
      a[i] += inverse[i][j] * rhs[j];
  Long chi = 0.0L;
  for (const CalibrationPoint& pt : points) {
    const Long x = pt.x;
    const Long r = (Long(pt.y) - a[0] - a[1] * x - (p == 3 ? a[2] * x * x : 0.0L)) / pt.sigma;
    chi += r * r;
  }
  return chi;
}

// Student's t distribution function from 0 to t, by Simpson's rule on its density.
Long StudentHalfProbability(Long t, int v) {
  // The density's constant, Gamma((v + 1) / 2) / (Gamma(v / 2) sqrt(v pi)), taken through lgamma
  // so large v does not overflow.
  const Long norm = std::exp(std::lgamma((v + 1) / 2.0L) - std::lgamma(v / 2.0L)) /
                    std::sqrt(v * 3.14159265358979323846L);
  // Simpson's rule needs an even number of intervals. The weights run 1, 4, 2, 4, ..., 4, 1 over
  // the 20000 steps.
  const int steps = 20000;
  const Long h = t / steps;
  Long sum = 0.0L;
  for (int k = 0; k <= steps; ++k) {
    const Long x = k * h;
    const Long f = norm * std::pow(1.0L + x * x / v, -(v + 1) / 2.0L);
    sum += f * (k == 0 || k == steps ? 1 : (k % 2 == 1 ? 4 : 2));
  }
  return sum * h / 3.0L;
}

TEST(FitModel, StudentQuantileHoldsTwoAndAHalfPercentInEachTail) {
  for (int v : {1, 2, 3, 4, 5, 6, 10, 11, 15, 30, 100}) {
    // From 0 to the 97.5% quantile the distribution holds 0.975 - 0.5 = 0.475.
    EXPECT_NEAR(double(StudentHalfProbability(StudentT975(v), v)), 0.475, 2e-5) << v;
  }
  // With no degrees of freedom the quantile is NaN.
  EXPECT_TRUE(std::isnan(StudentT975(0)));
}

// The t test of a3 is the F-test of the two fits' chi-squares: F = (chi2 line - chi2
// quadratic) / (chi2 quadratic / (n - 3)) equals t^2.
TEST(FitModel, TheTTestOfA3IsTheFTestOfTheTwoChiSquares) {
  std::mt19937_64 random(24);
  int tested = 0, significant = 0;
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<CalibrationPoint> points = RandomReadings(random);
    const CalibrationFit fit = FitCalibration(points);
    const QuadraticTermTest term = TestQuadraticTerm(points, fit.result);
    // The t test needs more than three points, leaving at least one degree of freedom after a
    // quadratic.
    ASSERT_EQ(term.defined, points.size() > 3) << trial;
    if (!term.defined)
      continue;
    const Long chi3 = IndependentChiSquare(points, 3);
    const Long chi2 = IndependentChiSquare(points, 2);
    // v = n - 3 residual degrees of freedom for the quadratic.
    const int v = static_cast<int>(points.size()) - 3;
    // The drop in chi-square from adding a3, over the quadratic's reduced chi-square.
    const double f = double((chi2 - chi3) / (chi3 / v));
    EXPECT_EQ(term.degreesOfFreedom, v);
    EXPECT_NEAR(term.t * term.t, f, 1e-5 * f + 1e-9) << trial;
    // Away from the boundary, both say the same.
    const double critical = StudentT975(v) * StudentT975(v);
    // Cases within 0.1% of the critical value are skipped, since rounding there could flip either
    // decision.
    if (std::fabs(f - critical) > 1e-3 * critical) {
      EXPECT_EQ(term.significant, f > critical) << trial;
    }
    ++tested;
    significant += term.significant ? 1 : 0;
  }
  // Guards that the random sets test enough cases and produce both outcomes.
  EXPECT_GT(tested, 100);
  EXPECT_GT(significant, 0);  // the random sets hold both kinds
  EXPECT_LT(significant, tested);
}

TEST(FitModel, EachRuleChoosesAsNamed) {
  // The example film: its a3 is not significant, and the chi-square rule keeps it anyway.
  const std::vector<CalibrationPoint> film = {{28.45, 28.442, 1e-4}, {47.31, 47.303, 1e-4},
                                              {56.13, 56.122, 1e-4}, {69.14, 69.13, 1e-4},
                                              {76.39, 76.376, 1e-4}, {88.04, 88.03, 1e-4}};
  // Readings on a curved scale: a3 = 2e-5, far above what the scatter allows.
  std::vector<CalibrationPoint> curved;
  for (const ReferenceReflection& r : ReferenceTable) {
    const double x = r.twoTheta;
    // y = x + 0.01 + 2e-5 x^2 plus or minus 2e-4, alternating by index. At x = 50, that is 50.06
    // plus or minus 0.0002.
    curved.push_back({x, x + 0.01 + 2e-5 * x * x + (curved.size() % 2 ? 2e-4 : -2e-4), 1e-4});
  }
  // Three readings: no degree of freedom is left to test a3 with.
  const std::vector<CalibrationPoint> three(film.begin(), film.begin() + 3);
  const struct {
    const char* name;
    const std::vector<CalibrationPoint>& points;
    ModelRule rule;
    bool straightLine;
    bool defined;
    bool significant;
  } cases[] = {
      {"film chi-square", film, ModelRule::ChiSquare, false, true, false},
      {"film line", film, ModelRule::Line, true, true, false},
      {"film quadratic", film, ModelRule::Quadratic, false, true, false},
      {"film significant", film, ModelRule::Significant, true, true, false},
      {"curved significant", curved, ModelRule::Significant, false, true, true},
      {"curved line", curved, ModelRule::Line, true, true, true},
      {"three significant", three, ModelRule::Significant, true, false, false},
      {"three quadratic", three, ModelRule::Quadratic, false, false, false},
  };
  for (const auto& c : cases) {
    const CalibrationFit fit = FitCalibration(c.points);
    const QuadraticTermTest term = TestQuadraticTerm(c.points, fit.result);
    EXPECT_EQ(term.defined, c.defined) << c.name;
    EXPECT_EQ(term.significant, c.significant) << c.name;
    const bool line = RuleChoosesStraightLine(c.rule, fit.result, term);
    EXPECT_EQ(line, c.straightLine) << c.name;
    // ModelCoefficients zeroes a3 for a line, and takes delta2 for a line or delta3 for a
    // quadratic.
    const CalibrationCoefficients k = ModelCoefficients(fit.result, line);
    EXPECT_EQ(k.a3, line ? 0.0 : fit.result.a3) << c.name;
    EXPECT_EQ(k.delta, line ? fit.result.delta2 : fit.result.delta3) << c.name;
    if (c.rule == ModelRule::ChiSquare) {
      // Under ChiSquare, the chosen coefficients equal FitCalibration's own.
      EXPECT_EQ(k.a1, fit.coefficients.a1) << "the default is the report's rule";
      EXPECT_EQ(k.a3, fit.coefficients.a3);
    }
  }
  EXPECT_EQ(ParseModelRule("significant"), ModelRule::Significant);
  // Rule names are matched case-sensitively.
  EXPECT_EQ(ParseModelRule("Line"), std::nullopt);
  // Each rule's name parses back to the same rule.
  for (ModelRule r :
       {ModelRule::ChiSquare, ModelRule::Line, ModelRule::Quadratic, ModelRule::Significant})
    EXPECT_EQ(ParseModelRule(ModelRuleName(r)), r);
}

}  // namespace
}  // namespace pellum
