#include "convert/listing_converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "convert/reflection_list.h"
#include "tests/convert/convert_test_support.h"

namespace pellum {
namespace {

using testing::Printf;
using testing::ReadFile;

const CalibrationCoefficients kShift{0.0, 0.1, 1.0, 0.0};  // a1 = 0.1, a2 = 1, a3 = 0

struct ListingCase {
  const char* name;
  std::string input;
  std::string rows;  // between the path line and "0 0 0"; empty with InvalidFormat
  std::uint64_t skipped = 0;
  ConversionOutcome outcome = ConversionOutcome::Converted;
};

class Listings : public ::testing::TestWithParam<ListingCase> {};

TEST_P(Listings, ConvertRowByRow) {
  const ListingCase& c = GetParam();
  std::istringstream in(c.input, std::ios::binary);
  std::ostringstream out;
  ConversionStats stats;
  stats.skippedLines = 99;
  EXPECT_EQ(ConvertListing(in, out, "/d/film.dat", kShift, &stats), c.outcome);
  if (c.outcome == ConversionOutcome::Converted) {
    EXPECT_EQ(out.str(), "/d/film.dat\n" + c.rows + "0 0 0\n");
    EXPECT_EQ(stats.skippedLines, c.skipped);
  } else {
    EXPECT_EQ(out.str(), "/d/film.dat\n");
    if (c.outcome == ConversionOutcome::NoRows) {
      EXPECT_EQ(stats.skippedLines, c.skipped) << "the refusal says how many lines";
    }
  }
}

const std::string kHeading = "2-Theta   d(A)   BG  Height  I(cps)\n";
const std::string kRow30 = "0 0 0   30.100000     500.0\n";

INSTANTIATE_TEST_SUITE_P(
    Converter, Listings,
    ::testing::Values(
        ListingCase{"HeadingFirst", kHeading + "30.0 2.976 1 1 500\n", kRow30},
        ListingCase{"TitlesAndBlankLines",
                    "Guinier film\nSample 7\n\n  \t\n" + kHeading + "30.0 2.976 1 1 500\n", kRow30},
        ListingCase{"CrLfAndNoFinalLineEnd",
                    "Film\r\n" + kHeading + "30.0 2.976 1 1 500\r\n30.0 2.976 1 1 500",
                    kRow30 + kRow30},
        ListingCase{"PeakEndsHeaderUnconverted", "25.3 3.5 1 1 900\n30.0 2.976 1 1 500\n", kRow30},
        ListingCase{"NegativeEndsHeader", "-3 x\n30.0 2.976 1 1 500\n", kRow30},
        // "The" and a date end the skipping; the real heading is then a data row read as
        // two-theta 2 ("2-Theta") and intensity 0 ("I").
        ListingCase{"TitleTheEndsHeader", "The film\n2-Theta d BG H I\n30.0 2.976 1 1 500\n",
                    "0 0 0    2.100000       0.0\n" + kRow30},
        ListingCase{"DateEndsHeader", "2000-01-01 run\n30.0 2.976 1 1 500\n", kRow30},
        ListingCase{"LowerCaseA", "abc\n30.0 2.976 1 1 500\n", kRow30},
        ListingCase{"UpperCaseANotInSet", "Alpha\n" + kHeading + "30.0 2.976 1 1 500\n", kRow30},
        ListingCase{"HeadingOnly", kHeading, ""},
        // Blank lines after the heading are no text: a listing without peaks all the same.
        ListingCase{"HeadingAndBlankLines", kHeading + "\n \t\n", "", 2},
        // Text after the heading but not one row: nothing but the path line is written.
        ListingCase{"TextWithoutRows", "this is not a listing\nhello world\n", "", 1,
                    ConversionOutcome::NoRows},
        ListingCase{"ShortLinesWithoutRows", kHeading + "30.0 2.976 1 1\n\n", "", 2,
                    ConversionOutcome::NoRows},
        ListingCase{"RoundingAndWidth", kHeading + "30 d b h 2.46\n30 d b h 2.25\n1000 d b h 7\n",
                    "0 0 0   30.100000       2.5\n0 0 0   30.100000       2.2\n"
                    "0 0 0  1000.100000       7.0\n"},
        ListingCase{"NotANumber", kHeading + "abc d b h xyz\n", "0 0 0    0.100000       0.0\n"},
        // Ten characters of intensity would touch the two-theta: one blank keeps five fields.
        ListingCase{"FieldsKeptApart",
                    kHeading + "29.2 d b h 9999999.94\n29.2 d b h 10000000\n29.2 d b h -1000000\n",
                    "0 0 0   29.300000 9999999.9\n0 0 0   29.300000 10000000.0\n"
                    "0 0 0   29.300000 -1000000.0\n"},
        ListingCase{"FortranExponent", kHeading + "3.0d1 d b h 5E2\n", kRow30},
        ListingCase{"ShortAndEmptyLinesSkipped",
                    kHeading + "\n30.0\n30.0 2.976 1 1\n \t \n30.0 2.976 1 1 500\n31.0 1 2 3\n",
                    kRow30, 5},
        ListingCase{"ExtraFieldsIgnored", kHeading + "30.0 2.976 1 1 500 7 8 9\n", kRow30},
        ListingCase{"DegreeSignSeparates", kHeading + "30.0\xB0 2.976 1 1 500\n", kRow30},
        ListingCase{"LongLineIsOneRow",
                    kHeading + "30.0 2.976 1 1 500" + std::string(300, ' ') + "junk\n", kRow30},
        ListingCase{"FfEndsALine",
                    kHeading + "30.0 2.976 1 1 500\xFF"
                               "30.0 2.976 1 1 500\n",
                    kRow30 + kRow30},
        ListingCase{"DataEndsAtCtrlZ",
                    kHeading + "30.0 2.976 1 1 500\n\x1A"
                               "31 1 1 1 1\n",
                    kRow30},
        ListingCase{"Empty", "", "", 0, ConversionOutcome::InvalidFormat},
        ListingCase{"NoHeading", "Sample\n\nGuinier\n", "", 0, ConversionOutcome::InvalidFormat},
        ListingCase{"HeadingWithoutLineEnd", "2-Theta", ""}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return info.param.name; });

TEST(ListingNonFinite, CoefficientsAreAppliedAllTheSame) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const CalibrationCoefficients& c :
       {CalibrationCoefficients{0, 0, inf, 0}, CalibrationCoefficients{0, 0, -inf, 0},
        CalibrationCoefficients{0, nan, 1, 0}, CalibrationCoefficients{0, inf, -inf, 0}}) {
    std::istringstream in(kHeading + "30.0 2.976 1 1 500\n", std::ios::binary);
    std::ostringstream out;
    EXPECT_EQ(ConvertListing(in, out, "f.dat", c), ConversionOutcome::Converted);
    const double value = CalibratedTwoTheta(c, 30.0);
    EXPECT_FALSE(std::isfinite(value));
    EXPECT_EQ(out.str(), "f.dat\n0 0 0  " + Printf("%10f", value) + "     500.0\n0 0 0\n");
  }
}

TEST(ListingWrite, FailureIsReported) {
  std::ofstream full("/dev/full", std::ios::binary);
  if (!full.is_open()) {
    GTEST_SKIP() << "no /dev/full here";
  }
  std::istringstream in(kHeading + "30.0 2.976 1 1 500\n", std::ios::binary);
  EXPECT_EQ(ConvertListing(in, full, "f.dat", kShift), ConversionOutcome::WriteFailed);
}

// A read that fails in the title, in the heading or among the rows is not an invalid file:
// the file may be fine, it just could not be read whole.
TEST(ListingRead, FailureIsReportedWhereverItComes) {
  const std::string listing = "Film 7\n" + kHeading + "30.0 2.976 1 1 500\n31.0 2.9 1 1 20\n";
  for (std::size_t cut :
       {std::size_t{0}, std::size_t{3}, std::size_t{12}, listing.size() - 4, listing.size()}) {
    testing::FailingRead buffer(listing.substr(0, cut), 5);
    std::istream in(&buffer);
    std::ostringstream out;
    EXPECT_EQ(ConvertListing(in, out, "f.dat", kShift), ConversionOutcome::ReadFailed) << cut;
  }
}

TEST(ListingGolden, ExampleFilmMatchesItsReflectionList) {
  std::ifstream in(std::string(PELLUM_SOURCE_DIR) + "/examples/film.pid", std::ios::binary);
  ASSERT_TRUE(in.is_open());
  std::ostringstream out;
  ConversionStats stats;
  const CalibrationCoefficients golden{0.0, 0.0612, 1.0015, -2.1e-6};
  ASSERT_EQ(ConvertListing(in, out, "film.dat", golden, &stats), ConversionOutcome::Converted);
  EXPECT_EQ(out.str(), ReadFile(std::string(PELLUM_TEST_DATA_DIR) + "/convert/film.dat"));
  EXPECT_EQ(stats.skippedLines, 0u);
}

// With a cell's indices each row carries its line's h k l, and a line without them is not
// written: no 0 0 0 row stands before the last, and the list reads back line for line.
TEST(ListingIndices, RowsCarryTheirIndicesAndReadBack) {
  const std::string listing = "2-Theta\n30.0 a b c 500\n33.0 a b c 7\n40.0 a b c 90\n";
  const std::vector<RowIndices> indices = {{true, 1, 1, 0}, {false}, {true, 1, 0, 10}};
  std::istringstream in(listing, std::ios::binary);
  std::ostringstream out;
  ASSERT_EQ(ConvertListing(in, out, "/d/film.dat", kShift, nullptr, &indices),
            ConversionOutcome::Converted);
  EXPECT_EQ(out.str(),
            "/d/film.dat\n1 1 0   30.100000     500.0\n1 0 10   40.100000      90.0\n0 0 0\n");
  std::istringstream back(out.str());
  std::vector<ListedLine> lines;
  std::string error;
  ASSERT_TRUE(ReadReflectionList(back, lines, error)) << error;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].l, 10);
  EXPECT_EQ(lines[1].twoTheta, 40.1);
  EXPECT_EQ(lines[0].intensity, 500.0);

  // Indices for fewer rows than the listing holds: it changed since it was indexed.
  const std::vector<RowIndices> fewer(indices.begin(), indices.begin() + 2);
  std::istringstream again(listing, std::ios::binary);
  std::ostringstream discarded;
  EXPECT_EQ(ConvertListing(again, discarded, "/d/film.dat", kShift, nullptr, &fewer),
            ConversionOutcome::ReadFailed);
  std::istringstream rows(listing, std::ios::binary);
  std::vector<ListingRow> read;
  ASSERT_TRUE(ReadListingRows(rows, read, 10));
  EXPECT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].reading, 33.0);
  std::istringstream bounded(listing, std::ios::binary);
  EXPECT_FALSE(ReadListingRows(bounded, read, 2));
  EXPECT_TRUE(std::isnan(read[0].su));  // no SU column

  // A peak listing's SU column: each row's su, or none where the field is no number.
  std::istringstream peaks(
      "2-Theta d(A) BG Height I% Area FWHM SU\n"
      "28.44170 3.1356 20.0 1000.0 100.0 108.52 0.1000 0.00030\n"
      "47.30312 1.9201 18.0 550.0 55.0 70.10 0.1200 -\n"
      "56.12200 1.6375 18.0 300.0 30.0 40.10 0.1300\n"
      "13.63120 1.7366 20.0 9000.0 100.0 10.02 0.0050 0.00000\n"
      "14.63120 1.7366 20.0 9000.0 100.0 10.02 0.0050 0\n",
      std::ios::binary);
  ASSERT_TRUE(ReadListingRows(peaks, read, 10));
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(read[0].su, 0.0003);
  EXPECT_TRUE(std::isnan(read[1].su));
  EXPECT_TRUE(std::isnan(read[2].su));
  EXPECT_DOUBLE_EQ(read[3].su, 0.000005);  // below half the last digit written, not none
  EXPECT_EQ(read[4].su, 0.0);              // no digit to be below: as written
}

// A reflection list in each form it is read in, and what is refused.
TEST(ReflectionList, ReadsTheDatAndPlainColumns) {
  const struct {
    const char* text;
    std::size_t lines;  // 0: refused
    const char* says;   // part of the refusal
  } cases[] = {
      {"/d/film.dat\n0 0 0   28.441000     100.0\n0 0 0   47.3 60.0\n0 0 0\n", 2, ""},
      {"28.441 100\n\n47.302 55\n56.1\n", 3, ""},
      {"2theta intensity\n28.441 100\n", 1, ""},
      {"28.441 100\n0 0 0\n47.3 10\n", 1, ""},  // the closing row ends the list
      {"28.441 100\nnot a row\n", 0, "row 2 is no line of a reflection list"},
      {"28.441 100\n200.0 5\n", 0, "row 2: two-theta must lie between 0 and 180 degrees"},
      {"1.5 1 1 28.4 100\n28.4 100\n", 1, ""},  // an hkl that is no index is the first line
      {"/d/film.dat\n0 0 0\n", 0, "the list holds no line"},
      // A film's listing, its experimental lines not yet calibrated: the refusal says how.
      {"Guinier film\nCu K-alpha1\n\n2-Theta d(A) BG Height Int I% FWHM\n", 0,
       "a peak listing is indexed by converting it with a calibration and --cell"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    std::vector<ListedLine> lines;
    std::string error;
    EXPECT_EQ(ReadReflectionList(in, lines, error), c.lines > 0) << c.text;
    EXPECT_EQ(lines.size(), c.lines) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace pellum
