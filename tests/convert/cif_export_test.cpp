/*
 * Tests the CIF export: how values are quoted and %HH-encoded (checked by decoding them back), how
 * numbers print, unique block codes, the profile and peak blocks compared row by row with what the
 * plain converters write for the same input, the calibration block's wording, a golden file for
 * the default reference, and whole-or-nothing file writing. ReadBack, LoopRows, Number and Fixed
 * turn CIF text back into values or into converter-formatted text, so the blocks can be compared
 * with converter output. Most tests share the kFilm coefficients.
 */
#include "convert/cif_export.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "calib/calibration_points.h"
#include "calib/fit.h"
#include "convert/cif_text.h"
#include "convert/fixed_rows.h"
#include "convert/listing_converter.h"
#include "convert/profile_converter.h"
#include "tests/convert/convert_test_support.h"
#include "tests/support/silicon_hkls.h"
#include "ui/user_texts.h"
#include "ui/version.h"

namespace pellum {
namespace {

using testing::ReadFile;
using testing::RecordingSink;
using testing::TemporaryFolder;

// The example film's quadratic, as the fit gives it.
const CalibrationCoefficients kFilm{0.0, -0.006215050010224119, 0.9999774605577304,
                                    -4.6702307825325454e-07};

// Returns exactly what WriteCifValue emits for the text, including any quotes or text-field
// delimiters.
std::string Written(std::string_view text) {
  std::ostringstream out;
  WriteCifValue(out, text);
  return out.str();
}

// A value as a CIF reader hands it over, then Pellum's encoding undone: soft breaks
// removed and %HH decoded wherever two hex digits follow.
std::string ReadBack(const std::string& written) {
  std::string value;
  // A text field is written as "\n;\n", the value, then "\n;\n", so three characters come off each
  // end.
  if (written.starts_with("\n;\n")) {
    EXPECT_TRUE(written.ends_with("\n;\n")) << written;
    value = written.substr(3, written.size() - 6);
  } else if (written.front() == '\'' || written.front() == '"') {
    // A quoted value loses only its first and last character, since the quote kind is chosen so
    // that it cannot occur inside.
    value = written.substr(1, written.size() - 2);
  } else {
    value = written;
  }
  // Soft breaks go first, so the %HH scan below sees the joined text.
  for (std::size_t i; (i = value.find("%\n")) != std::string::npos;)
    value.erase(i, 2);
  std::string bytes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // After a decode, i skips past both digits, so the decoded text is never scanned again:
    // "%2541" gives "%41", not "A".
    if (value[i] == '%' && i + 2 < value.size() && std::isxdigit(value[i + 1]) &&
        std::isxdigit(value[i + 2])) {
      // The two hex digits, read in base 16, give one byte; for example "C3" gives 195.
      bytes.push_back(static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      bytes.push_back(value[i]);
    }
  }
  return bytes;
}

// The cases show the rules: plain words stay bare; empty text, CIF's "." and "?", reserved words,
// leading special characters and spaces take single quotes; an apostrophe takes double quotes;
// both quote kinds force a text field; bytes outside printable ASCII other than tab become %HH; a
// % before two hex digits or at the end becomes %25.
TEST(CifText, ValuesAreQuotedAsBothCifVersionsReadThem) {
  const struct {
    std::string raw;
    std::string written;
  } cases[] = {
      {"Si", "Si"},
      {"film-profile.txt", "film-profile.txt"},
      {"Pellum 1.03", "'Pellum 1.03'"},
      {"", "''"},
      {".", "'.'"},
      {"?", "'?'"},
      {"_pd_phase.id", "'_pd_phase.id'"},
      {"data_x", "'data_x'"},
      {"LOOP_", "'LOOP_'"},
      {"[x]", "'[x]'"},
      {"#1", "'#1'"},
      {"it's", "\"it's\""},
      {"a'b\"c", "\n;\na'b\"c\n;\n"},
      {"J\xC3\xBCrgen", "'J%C3%BCrgen'"},
      {"I%   FWHM 100%", "'I%   FWHM 100%25'"},
      {"%41", "'%2541'"},
      {std::string("a\nb\r\0c", 6), "'a%0Ab%0D%00c'"},
      {"tab\there", "'tab\there'"},
      {";x", "';x'"},
      {"\x7F\xFF", "'%7F%FF'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written(c.raw), c.written) << c.raw;
    EXPECT_EQ(ReadBack(Written(c.raw)), c.raw) << c.raw;
  }
  // CifNumber keeps enough digits for the double to read back unchanged; NaN and either infinity
  // become "?", CIF's unknown.
  EXPECT_EQ(CifNumber(-4.6702307825325454e-07), "-4.6702307825325454e-07");
  EXPECT_EQ(CifNumber(1e300), "1e+300");
  EXPECT_EQ(CifNumber(std::numeric_limits<double>::quiet_NaN()), "?");
  EXPECT_EQ(CifNumber(-std::numeric_limits<double>::infinity()), "?");
}

// Any bytes at all come back exactly, on lines of plain ASCII within CIF 1.1's limit, and
// no line of a text field starts with the ';' that would end it.
TEST(CifText, AnyBytesReadBackExactly) {
  // A fixed seed makes every round reproducible.
  std::mt19937 random(16);
  // The explicit length of 13 keeps the \x80 and \xFF bytes inside the literal; the NUL is
  // appended separately, giving 14 characters that hit the quoting and escaping cases.
  const std::string alphabet = std::string(";%'\" \n\tAf0_\x80\xFF", 13) + std::string(1, '\0');
  for (int round = 0; round < 400; ++round) {
    std::string raw;
    // Every tenth round makes a 5000-byte value, long enough to need soft breaks; the others make
    // 0 to 39 bytes.
    const std::size_t length = round % 10 == 0 ? 5000 : random() % 40;
    for (std::size_t i = 0; i < length; ++i)
      raw.push_back(round % 3 == 0 ? static_cast<char>(random() % 256)
                                   : alphabet[random() % alphabet.size()]);
    const std::string written = Written(raw);
    ASSERT_EQ(ReadBack(written), raw) << "round " << round;
    std::istringstream lines(written);
    bool inField = false;
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), kCifLineLimit);
      for (unsigned char c : line)
        EXPECT_TRUE(c == '\t' || (c >= 0x20 && c < 0x7F)) << "round " << round;
      // A line holding only ";" opens or closes a text field, so inside one a line starting with
      // ';' would end the field early.
      if (line == ";") {
        inField = !inField;
      } else if (inField && !line.empty()) {
        EXPECT_NE(line.front(), ';') << "round " << round;
      }
    }
  }
}

// The set is shared across calls and each returned code is added to it; the comparison ignores
// letter case, so the second "film.pid" becomes "_3" after "FILM.PID_2".
TEST(CifText, BlockCodesAreUniqueWithoutLetterCase) {
  std::set<std::string> taken{"calibration"};
  EXPECT_EQ(CifBlockCode("film.pid", taken), "film.pid");
  EXPECT_EQ(CifBlockCode("FILM.PID", taken), "FILM.PID_2");
  EXPECT_EQ(CifBlockCode("film.pid", taken), "film.pid_3");
  EXPECT_EQ(CifBlockCode("Calibration", taken), "Calibration_2");
  // Each byte that is not allowed becomes '_', so the two UTF-8 bytes of the umlaut give "__" and
  // the space and apostrophe one '_' each.
  EXPECT_EQ(CifBlockCode("J\xC3\xBCrgen scan's.txt", taken), "J__rgen_scan_s.txt");
  // Empty text gets "block"; the 90-character name is cut to 40.
  EXPECT_EQ(CifBlockCode("", taken), "block");
  EXPECT_EQ(CifBlockCode(std::string(90, 'x'), taken), std::string(40, 'x'));
}

// The rows of a loop: the lines after its last data name, up to a blank line or the end.
std::vector<std::vector<std::string>> LoopRows(const std::string& cif, const std::string& last) {
  std::vector<std::vector<std::string>> rows;
  // Only the first occurrence of the name counts; a missing name gives no rows, which the tests
  // read as no loop.
  const std::size_t at = cif.find(last + "\n");
  if (at == std::string::npos)
    return rows;
  std::istringstream lines(cif.substr(at + last.size() + 1));
  // A row ends at a blank line, a comment line or the end, and is split on whitespace, so this
  // reads only loops of bare values.
  for (std::string line; std::getline(lines, line) && !line.empty() && line[0] != '#';) {
    std::istringstream words(line);
    rows.emplace_back(std::istream_iterator<std::string>(words),
                      std::istream_iterator<std::string>());
  }
  return rows;
}

double Number(const std::string& text) {
  // Maps CIF's unknown to NaN so that it passes through the same comparisons as numbers.
  return text == "?" ? std::numeric_limits<double>::quiet_NaN() : std::stod(text);
}

// Formats with the converter's own AppendFixedRow, so the expected text has the converter's
// rounding and width.
std::string Fixed(double value, int precision, int width = 0) {
  std::string text;
  AppendFixedRow(text, value, precision, width);
  return text;
}

// Every row the converter writes has its row in the CIF, and the CIF's doubles print as the
// converter printed them; rows the converter skips are skipped too.
TEST(CifBlocks, ProfileRowsAreTheConvertersRows) {
  const std::string inputs[] = {
      "2Theta Counts\n15.00 430\n15.02 468\n",
      "28.4 99 header with numbers\r\n28.44\r\n\r\n28.46 120\r28.48\t80 extra\xFF"
      "30 7",
      std::string("h\n1e3 5\n-2 0\n\0\0 3\n28.5\xB0 9\n", 27),
      "h\n20 0\n21 -4\n",
      "header only\n",
      "h\n" + std::string(70000, '7') + " 5\n30 5\n",
  };
  for (const std::string& input : inputs) {
    // FindProfileMaximum uses up one stream, and the maximum it finds normalises the .pro output
    // read from the second.
    std::istringstream first(input), second(input);
    double maximum = 0.0;
    ASSERT_TRUE(FindProfileMaximum(first, maximum));
    std::ostringstream pro, cif;
    ASSERT_EQ(WriteCalibratedProfile(second, pro, maximum, kFilm), ConversionOutcome::Converted);
    std::istringstream in(input);
    ASSERT_EQ(WriteCifProfileBlock(in, cif, {"p", "profile p"}, kFilm),
              ConversionOutcome::Converted);

    std::istringstream proLines(pro.str());
    std::string line;
    std::getline(proLines, line);  // the header
    // Each row has five fields: point id from 1, raw angle, calibrated angle, a field not checked
    // here, and relative intensity.
    const auto rows = LoopRows(cif.str(), "_pd_proc.intensity_norm");
    std::size_t i = 0;
    for (; std::getline(proLines, line); ++i) {
      ASSERT_LT(i, rows.size()) << input;
      ASSERT_EQ(rows[i].size(), 5u);
      EXPECT_EQ(rows[i][0], std::to_string(i + 1));
      EXPECT_EQ(Number(rows[i][2]), CalibratedTwoTheta(kFilm, Number(rows[i][1])));
      const double relative = Number(rows[i][4]);
      // A .pro line is the calibrated angle, a tab and the relative intensity; where the CIF gives
      // "?", the .pro text after the tab is taken as it is, so only the angle is compared.
      EXPECT_EQ(Fixed(Number(rows[i][2]), 6) + "\t" +
                    (std::isnan(relative) ? line.substr(line.find('\t') + 1) : Fixed(relative, 6)),
                line)
          << input;
    }
    // The CIF has no rows beyond the converter's.
    EXPECT_EQ(rows.size(), i) << input;
    // The point loop is left out exactly when there are no rows, as with "header only".
    EXPECT_EQ(cif.str().find("_pd_data.point_id") == std::string::npos, i == 0) << cif.str();
  }
}

TEST(CifBlocks, PeakRowsAreTheConvertersRows) {
  const std::string inputs[] = {
      "Film G-1734\nCu K-alpha1\n\n2-Theta d BG H Int I% FWHM\n22.986 3.87 116 360 40804 7 1\n"
      "28.365 3.14 115 3096 382689.25 62 1\nshort line\n\n88.0 1 1 1 2.46\n",
      "25.3 is a header by itself\n30 2.9 1 1 500\n",
      "2-Theta\n",
  };
  for (const std::string& input : inputs) {
    std::istringstream first(input), second(input);
    std::ostringstream dat, cif;
    // The .dat output starts with the output path and ends with a "0 0 0" line.
    ASSERT_EQ(ConvertListing(first, dat, "/d/film.dat", kFilm), ConversionOutcome::Converted);
    ASSERT_EQ(WriteCifPeakBlock(second, cif, {"f", "peak listing f"}, kFilm),
              ConversionOutcome::Converted);
    std::istringstream datLines(dat.str());
    std::string line;
    std::getline(datLines, line);  // the output's path
    const auto rows = LoopRows(cif.str(), "_pd_peak.intensity");
    std::size_t i = 0;
    for (; std::getline(datLines, line) && line != "0 0 0"; ++i) {
      ASSERT_LT(i, rows.size()) << input;
      // A .dat row is "0 0 0", two spaces, the calibrated angle at precision 6 in width 10 and the
      // intensity at precision 1 in width 10, taken from CIF fields 1 and 2.
      EXPECT_EQ("0 0 0  " + Fixed(Number(rows[i][1]), 6, 10) + Fixed(Number(rows[i][2]), 1, 10),
                line);
    }
    EXPECT_EQ(rows.size(), i) << input;
  }
}

// A listing's refined cell: the space group, the cell as numbers with their su (bare, so
// that a reader takes them for numbers), the fixed angles as they stand, and the indexed
// peaks' hkl naming their peaks; rows other than the indexed ones are refused.
TEST(CifBlocks, APeakBlockRecordsTheRefinedCell) {
  const std::string input = "2-Theta\n30 2.9 1 1 500\n33 2 1 1 7\n40 2 1 1 90\n";
  // The indices hold one entry for each of the three peak rows; the second is not indexed, so it
  // gets no reflection row.
  CifCell cell{"R -3 c:H",
               167,
               {4.759118, 4.759118, 12.991921, 90, 90, 120},
               {4.46e-5, 4.46e-5, 1.187e-4, 0, 0, 0},
               254.8338,
               std::nan(""),
               {{true, 0, 1, 2}, {false}, {true, 1, 0, 10}}};
  std::istringstream in(input);
  std::ostringstream cif;
  ASSERT_EQ(WriteCifPeakBlock(in, cif, {"f", "peak listing f"}, kFilm, &cell),
            ConversionOutcome::Converted);
  const std::string text = cif.str();
  // An su goes in parentheses on the last digits: 4.759118 with su 4.46e-5 prints as 4.759118(45),
  // and 12.991921 with 1.187e-4 is rounded to 12.99192(12); the angles, with su 0, print bare.
  for (const char* item : {"_space_group.name_H-M_alt 'R -3 c:H'\n", "_space_group.IT_number 167\n",
                           "_cell.length_a 4.759118(45)\n", "_cell.length_c 12.99192(12)\n",
                           "_cell.angle_gamma 120\n", "_cell.volume 254.8338\n"})
    EXPECT_NE(text.find(item), std::string::npos) << item << " in\n" << text;
  const auto reflections = LoopRows(text, "_pd_refln.peak_id");
  ASSERT_EQ(reflections.size(), 2u) << text;
  // The second indexed entry names the third peak row, id 3, with hkl 1 0 10.
  EXPECT_EQ(reflections[1], (std::vector<std::string>{"1", "0", "10", "3"}));

  // With two indices for three peak rows the write is refused with ReadFailed.
  cell.indices.pop_back();
  std::istringstream again(input);
  std::ostringstream refused;
  EXPECT_EQ(WriteCifPeakBlock(again, refused, {"f", "f"}, kFilm, &cell),
            ConversionOutcome::ReadFailed);
}

TEST(CifBlocks, InputsTheConvertersRefuseAreRefused) {
  std::ostringstream out;
  std::istringstream empty("");
  EXPECT_EQ(WriteCifProfileBlock(empty, out, {"p", "p"}, kFilm), ConversionOutcome::InvalidFormat);
  std::istringstream headless("Film\nno heading\n");
  EXPECT_EQ(WriteCifPeakBlock(headless, out, {"f", "f"}, kFilm), ConversionOutcome::InvalidFormat);
  // FailingRead serves the text through a stream buffer whose reading fails, which the profile
  // block reports as ReadFailed.
  testing::FailingRead failing("h\n20 5\n21 6\n", 4);
  std::istream broken(&failing);
  EXPECT_EQ(WriteCifProfileBlock(broken, out, {"p", "p"}, kFilm), ConversionOutcome::ReadFailed);
}

// Fits the points, takes the straight line if PrefersStraightLine says so, and assesses the fit
// against silicon's reflections for those points under the chi-square rule.
CifCalibration Calibrated(const std::vector<CalibrationPoint>& points) {
  const CalibrationFit fit = FitCalibration(points);
  const bool straight = PrefersStraightLine(fit.result);
  return {straight, fit.coefficients,
          AssessFit(points, SiliconHkls(points), fit.coefficients, straight), ModelRule::ChiSquare,
          ""};
}

// A peak listing with an SU column gives each peak's su: the reading's through the slope and
// the calibration's at the reading, combined; "?" where either is not known. A listing
// without one keeps its three columns.
TEST(CifBlocks, APeakListingsSuColumnGivesEachCalibratedPeaksSu) {
  const CifCalibration six = Calibrated({{28.45, 28.442, kPointSigma},
                                         {47.31, 47.303, kPointSigma},
                                         {56.13, 56.122, kPointSigma},
                                         {69.14, 69.13, kPointSigma},
                                         {76.39, 76.376, kPointSigma},
                                         {88.04, 88.03, kPointSigma}});
  // Two points are too few for a covariance, which the "no covariance" case relies on to give "?".
  const CifCalibration two = Calibrated({{28.45, 28.442, kPointSigma}, {47.31, 47.303, 1e-4}});
  const CalibrationCoefficients& c = six.coefficients;
  // The slope of the correction at 30 degrees: the derivative of a1 x + a2 x^2 + a3 x^3 is a1 + 2
  // a2 x + 3 a3 x^2 with these names shifted, so here a2 + 2 a3 times 30.
  const double slope = c.a2 + 2.0 * c.a3 * 30.0;
  // The reading's su of 0.0010 squares to 1e-6; scaled by the squared slope and added to the
  // square of the calibration's su at 30, its root is the expected su.
  const double expected =
      std::sqrt(slope * slope * 1e-6 + std::pow(CorrectionUncertainty(six.quality, 30.0), 2));
  // The second row's su "none" is not a number and the third row has no su, so both must give "?".
  const std::string withSu =
      "2-Theta d(A) BG Height I% Area FWHM su\n30.0 2.9 1 1 500 1 0.1 0.0010\n"
      "40.0 2 1 1 90 1 0.1 none\n50.0 2 1 1 90\n";
  const struct {
    const char* name;
    std::string listing;
    const FitQuality* quality;
    std::vector<std::string> su;  // each row's, empty: no su column
  } cases[] = {
      {"su and covariance", withSu, &six.quality, {CifNumber(expected), "?", "?"}},
      {"no covariance", withSu, &two.quality, {"?", "?", "?"}},
      {"no calibration given", withSu, nullptr, {"?", "?", "?"}},
      {"no su column", "2-Theta d BG H I% SUM\n30.0 2.9 1 1 500 0.001\n", &six.quality, {}},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.listing);
    std::ostringstream cif;
    ASSERT_EQ(WriteCifPeakBlock(in, cif, {"f", "f"}, six.coefficients, nullptr, c.quality),
              ConversionOutcome::Converted);
    const std::string text = cif.str();
    EXPECT_EQ(text.find("_pd_peak.2theta_maximum_su") != std::string::npos, !c.su.empty())
        << c.name;
    const auto rows =
        LoopRows(text, c.su.empty() ? "_pd_peak.intensity" : "_pd_peak.2theta_maximum_su");
    ASSERT_EQ(rows.size(), c.su.empty() ? 1u : c.su.size()) << c.name << "\n" << text;
    for (std::size_t i = 0; i < c.su.size(); ++i) {
      ASSERT_EQ(rows[i].size(), 4u) << c.name;
      EXPECT_EQ(rows[i][3], c.su[i]) << c.name << " row " << i;
    }
  }
  // Checks the calibration's share is visible, so the expected value is more than the reading's su
  // through the slope alone.
  EXPECT_GT(expected, slope * 1e-3) << "the calibration's part counts";
}

TEST(CifBlocks, TheCalibrationBlockSaysWhatIsNotDefined) {
  std::ostringstream six, two;
  // Four points give a fitted a3 with its su and four calibration rows.
  WriteCifCalibrationBlock(six,
                           Calibrated({{28.45, 28.442, kPointSigma},
                                       {47.31, 47.303, kPointSigma},
                                       {56.13, 56.122, kPointSigma},
                                       {69.14, 69.13, kPointSigma}}),
                           {});
  EXPECT_NE(six.str().find("a3 = -"), std::string::npos) << six.str();
  EXPECT_NE(six.str().find(" (su "), std::string::npos);
  EXPECT_EQ(LoopRows(six.str(), "_pd_calib_xcoord.actual_2theta").size(), 4u);
  // The two-point fit is a straight line, so a3 is fixed, no su is printed, and the middle column
  // of each calibration row is "?".
  WriteCifCalibrationBlock(two, Calibrated({{28.45, 28.442, kPointSigma}, {47.31, 47.303, 1e-4}}),
                           {{"x.pid", "peak listing x"}});
  const std::string text = two.str();
  EXPECT_TRUE(text.starts_with(kCifMagic));
  EXPECT_NE(text.find("model straight-line"), std::string::npos);
  EXPECT_NE(text.find("a3 = 0 (fixed by the model)\nsu not defined"), std::string::npos);
  EXPECT_EQ(text.find("(su "), std::string::npos);
  EXPECT_EQ(
      LoopRows(text, "_pd_calib_xcoord.actual_2theta"),
      (std::vector<std::vector<std::string>>{{"28.45", "?", "28.442"}, {"47.31", "?", "47.303"}}));
  // A source entry is written as its block code and its quoted description.
  EXPECT_NE(text.find("\nx.pid 'peak listing x'\n"), std::string::npos);
}

// The default's CIF blocks from fixed inputs: the golden of tests/data/convert.
std::string DefaultCifBlocks() {
  // The same fixed data as the golden file, fitted as a quadratic whatever the straight-line test
  // would say.
  const std::vector<CalibrationPoint> six = {
      {28.365, 28.442, kPointSigma}, {47.209, 47.303, kPointSigma}, {56.021, 56.122, kPointSigma},
      {69.018, 69.13, kPointSigma},  {76.258, 76.376, kPointSigma}, {87.904, 88.03, kPointSigma}};
  const CalibrationFit fit = FitCalibration(six);
  CifCalibration calibration{false, fit.coefficients,
                             AssessFit(six, SiliconHkls(six), fit.coefficients, false),
                             ModelRule::ChiSquare, ""};
  std::ostringstream out;
  WriteCifCalibrationBlock(
      out, calibration, {{"film.pid", "peak listing /lab/film.pid, converted to /lab/film.dat"}});
  // The second calibration block adds the record path and the significance rule, so the golden
  // covers both variants.
  calibration.recordPath = "/lab/film.cal";
  calibration.rule = ModelRule::Significant;
  WriteCifCalibrationBlock(out, calibration, {});
  std::istringstream profile("2Theta Counts\n20 50\n21 200\n");
  WriteCifProfileBlock(profile, out, {"scan.txt", "profile /lab/scan.txt"},
                       calibration.coefficients);
  std::istringstream listing("2-Theta d I1 I2 Int\n30.0 2.9 1 2 500\n");
  WriteCifPeakBlock(listing, out, {"film.pid", "peak listing /lab/film.pid"},
                    calibration.coefficients);
  return out.str();
}

// The built-in table's blocks are byte for byte what they were before other references
// (the golden was written by that code); another reference names its standard, cell and
// wavelength instead of silicon.
TEST(CifBlocks, TheDefaultIsAsEverAndAnotherReferenceIsNamed) {
  // Binary mode keeps the golden's line endings as stored for the byte-for-byte comparison.
  std::ifstream in(std::string(PELLUM_SOURCE_DIR) + "/tests/data/convert/default-calibration.cif",
                   std::ios::binary);
  std::string golden((std::istreambuf_iterator<char>(in)), {});
  // "@VERSION@" is 9 characters; each one is replaced by the built version.
  for (std::size_t at; (at = golden.find("@VERSION@")) != std::string::npos;)
    golden.replace(at, 9, kVersion);
  EXPECT_EQ(DefaultCifBlocks(), golden);

  const std::vector<CalibrationPoint> corundum = {
      {25.6, 25.573, kPointSigma}, {52.56, 52.551, kPointSigma}, {76.9, 76.87, kPointSigma}};
  CifCalibration calibration = Calibrated(corundum);
  // The reference supplies the id, name, space group, a, c and wavelength that the checks below
  // find in the text.
  calibration.reference = {
      "al2o3-676a", "corundum SRM 676a", "R -3 c:H", 4.759091, 12.991779, "", "",
      1.6,          "al2o3-676a"};
  std::ostringstream out;
  WriteCifCalibrationBlock(out, calibration, {});
  const std::string text = out.str();
  for (const char* named :
       {"# corundum SRM 676a as internal standard,", "the corundum SRM 676a internal standard\"",
        "\n_pd_phase.id al2o3-676a\n_pd_phase.name 'corundum SRM 676a'\n_cell.length_a 4.759091\n"
        "_cell.length_b 4.759091\n_cell.length_c 12.991779\n",
        "\n_cell.angle_gamma 120\n_diffrn_radiation_wavelength.value 1.6\n"
        "_pd_calib_xcoord_overall.id al2o3-676a_internal_standard\n"
        "_pd_calib_xcoord_overall.phase_id al2o3-676a\n",
        "over 3 reflections of corundum SRM 676a\n",
        "\nInternal standard corundum SRM 676a (al2o3-676a), a = 4.759091, c = 12.991779 angstrom "
        "(hexagonal axes);\na wavelength 1.6 angstrom given by the user. "})
    EXPECT_NE(text.find(named), std::string::npos) << named << "\n" << text;
  // With another reference, silicon must not appear anywhere in the block.
  EXPECT_EQ(text.find("silicon"), std::string::npos);
  EXPECT_EQ(text.find("Si_internal"), std::string::npos);

  std::istringstream profile("2Theta Counts\n20 50\n");
  std::ostringstream block;
  // The profile's source carries the standard's calibration id and wavelength, which its block
  // repeats.
  WriteCifProfileBlock(profile, block, {"scan.txt", "scan", "al2o3-676a_internal_standard", 1.6},
                       calibration.coefficients);
  EXPECT_NE(block.str().find("\n_pd_calib_xcoord_overall.id al2o3-676a_internal_standard\n"
                             "_diffrn_radiation_wavelength.value 1.6\n"),
            std::string::npos)
      << block.str();
}

// The file is complete or not there: an input changed since its conversion, one that is
// gone and a CIF that cannot be created each leave the earlier CIF byte for byte.
TEST(CifFile, WrittenWholeOrNotAtAll) {
  TemporaryFolder folder;
  const std::string txt = folder.File("scan.txt"), cif = folder.File("scan.cif");
  std::ofstream(txt) << "2Theta Counts\n20 50\n21 200\n";
  std::ofstream(cif) << "earlier";
  const CifCalibration calibration{false, kFilm, {}, ModelRule::ChiSquare, ""};
  // The stamp is taken now, so a later change to the input no longer matches it.
  const CifSource source{txt, folder.File("scan.pro"), StampOf(txt)};

  RecordingSink messages;
  // The first write succeeds without messages; the block code comes from the input's file name.
  ASSERT_TRUE(WriteCifFile(cif, calibration, {source}, messages));
  EXPECT_TRUE(messages.messages.empty());
  const std::string written = ReadFile(cif);
  EXPECT_NE(written.find("\ndata_scan.txt\n"), std::string::npos);
  EXPECT_NE(written.find("\n2 21 "), std::string::npos) << written;

  // Appending a point changes the input after its stamp was taken.
  std::ofstream(txt, std::ios::app) << "22 10\n";
  // An input that does not exist, with the earlier stamp, is reported with the same caption as a
  // changed input.
  const CifSource gone{folder.File("gone.txt"), folder.File("gone.pro"), source.stamp};
  const struct {
    std::string path;
    CifSource source;
    std::string text;
    std::string_view caption;
  } failures[] = {
      {cif, source, txt, texts::kInputChangedSinceConversion},
      {cif, gone, gone.inputPath, texts::kInputChangedSinceConversion},
      {folder.File("no/scan.cif"),
       {txt, "", StampOf(txt)},
       folder.File("no/scan.cif"),
       texts::kCannotWriteCif},
  };
  for (const auto& f : failures) {
    messages.messages.clear();
    EXPECT_FALSE(WriteCifFile(f.path, calibration, {f.source}, messages));
    ASSERT_EQ(messages.messages.size(), 1u) << f.text;
    EXPECT_EQ(messages.messages[0].text, f.text);
    EXPECT_EQ(messages.messages[0].caption, f.caption);
    // Each failure leaves the earlier complete CIF exactly as it was.
    EXPECT_EQ(ReadFile(cif), written);
  }
  // Only the two files remain: no partial CIF or other file is left behind, and no scan.pro is
  // made.
  EXPECT_EQ(folder.Listing(), (std::vector<std::string>{"scan.cif", "scan.txt"}));
}

}  // namespace
}  // namespace pellum
