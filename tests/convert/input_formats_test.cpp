// The table of input formats: which road a file takes, and that every profile format gives
// the rows the same data gives as a .txt, byte for byte in the .pro and the CIF.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "convert/cif_export.h"
#include "convert/input_dispatch.h"
#include "convert/plain_columns.h"
#include "convert/xrdml_profile.h"
#include "convert/xylib_profile.h"
#include "tests/convert/convert_test_support.h"

namespace pellum {
namespace {

using testing::ReadFile;
using testing::RecordingSink;
using testing::TemporaryFolder;
using testing::WriteFile;

// Shifts every two-theta by 0.1, as in the other conversion tests, so each format's rows can be
// compared with the .txt conversion.
const CalibrationCoefficients kShift{0.0, 0.1, 1.0, 0.0};

// Three points of a scan, as every format below writes them.
const std::vector<std::pair<std::string, std::string>> kRows = {
    {"20.00", "50"}, {"20.02", "200"}, {"20.04", "125.5"}};

std::string Rows(const char* separator, const char* end = "\n") {
  std::string text;
  for (const auto& [angle, counts] : kRows)
    text += angle + separator + counts + end;
  return text;
}

// An XRDML scan of kRows: version 2 counts, or version 1 intensities; positions as start
// and end, or listed.
std::string Xrdml(const char* countsTag, bool listed) {
  // Given only a start and an end, the three counts must be spread evenly between 20.00 and 20.04,
  // which the scan test below checks as 20.0, 20.02 and 20.04.
  std::string positions = listed ? "<listPositions>20.00 20.02 20.04</listPositions>"
                                 : "<startPosition>20.00</startPosition>"
                                   "<endPosition>20.04</endPosition>";
  // The scan also has an Omega axis, so a reader has to choose the 2Theta positions by their axis
  // attribute and not by their order.
  return std::string("<?xml version=\"1.0\"?>\n<xrdMeasurements><xrdMeasurement>\n") +
         "<usedWavelength intended=\"K-Alpha 1\"><kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>"
         "</usedWavelength><anodeMaterial>Cu</anodeMaterial>\n"
         "<scan appendNumber=\"0\"><dataPoints>\n"
         "<positions axis=\"2Theta\" unit=\"deg\">" +
         positions +
         "</positions>\n<positions axis=\"Omega\" unit=\"deg\"><startPosition>10</startPosition>"
         "<endPosition>10.02</endPosition></positions>\n<" +
         countsTag + " unit=\"counts\">50 200 125.5</" + countsTag +
         ">\n</dataPoints></scan>\n</xrdMeasurement></xrdMeasurements>\n";
}

// Bytes of a little-endian 4-byte integer or float, as Bruker's RAW files hold them.
void PutU32(std::string& raw, std::uint32_t value) {
  // The low byte comes first: 0x01020304 is pushed as 04 03 02 01.
  for (int i = 0; i < 4; ++i)
    raw.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void PutF32(std::string& raw, float value) {
  std::uint32_t bits = 0;
  // memcpy copies the float's bit pattern into an integer without breaking the aliasing rules.
  std::memcpy(&bits, &value, 4);
  PutU32(raw, bits);
}

// A version 1 RAW file: "RAW ", then per range a header of 156 bytes (steps, time per step,
// step, scan mode, 4 unused, start, theta, khi and phi starts, sample name of 32, K-alpha1
// and K-alpha2, 72 unused, the count of ranges that follow) and its counts as floats.
std::string RawVersion1(std::uint32_t steps, const std::vector<float>& counts) {
  // The field that counts the ranges that follow is the last one in the header and starts at byte
  // 152 of the file; the two-range test sets that byte to 1.
  std::string raw = "RAW ";
  PutU32(raw, steps);
  PutF32(raw, 1.0f);
  PutF32(raw, 0.02f);
  PutU32(raw, 0);
  PutU32(raw, 0);
  PutF32(raw, 20.0f);
  for (int i = 0; i < 3; ++i)
    PutF32(raw, -1e6f);
  raw.append(32, ' ');
  PutF32(raw, 1.5406f);
  PutF32(raw, 1.5444f);
  // Zero bytes fill the unused part of the header.
  raw.append(72, '\0');
  PutU32(raw, 0);
  for (float c : counts)
    PutF32(raw, c);
  return raw;
}

// A format of nullptr means the path is no input: Pellum's own .dat and .pro, a name without a
// dot, or an unknown extension; for each of these, ConvertedOutputPath gives an empty string.
TEST(InputFormats, EachPathTakesTheRoadOfItsExtension) {
  struct Case {
    const char* path;
    const char* format;  // nullptr: no format
    const char* output;
  };
  const Case cases[] = {
      {"/d/film.pid", "Peak listing", "/d/film.dat"},
      {"/d/FILM.PID", "Peak listing", "/d/FILM.dat"},
      {"/d/run.2/scan.TXT", "Profile", "/d/run.2/scan.pro"},
      {".pid", "Peak listing", ".dat"},
      {"/d/scan.xy", "xy columns", "/d/scan.pro"},
      {"/d/scan.XYE", "xye columns", "/d/scan.pro"},
      {"/d/scan.tsv", "CSV columns", "/d/scan.pro"},
      {"/d/scan.Xrdml", "PANalytical XRDML", "/d/scan.pro"},
      {"/d/film.dat", nullptr, ""},  // Pellum's own reflection list
      {"/d/film.pro", nullptr, ""},
      {"/d/filmtxt", nullptr, ""},
      {"/d/a.p", nullptr, ""},
      {"/d/scan.xyz", nullptr, ""},
  };
  for (const Case& c : cases) {
    const InputFormat* format = FormatOfPath(c.path);
    EXPECT_EQ(format == nullptr ? "" : std::string(format->name),
              c.format == nullptr ? "" : c.format)
        << c.path;
    EXPECT_EQ(ConvertedOutputPath(c.path), c.output) << c.path;
  }
  // A .raw path is recognised only when xylib is built in, and FormatsNotBuilt is empty exactly in
  // that case.
  EXPECT_EQ(FormatOfPath("/d/scan.raw") != nullptr, XylibBuilt());
  EXPECT_EQ(FormatsNotBuilt().empty(), XylibBuilt());
}

// Every pattern of every format is collected and may appear only once, so an extension can never
// lead to two formats; the listing and the profile must come first, in that order.
TEST(InputFormats, NoExtensionBelongsToTwoFormats) {
  std::vector<std::string> patterns;
  for (const InputFormat& format : InputFormats()) {
    // PatternsOf returns its patterns separated by whitespace, which the stream splits word by
    // word.
    std::istringstream words(PatternsOf(format));
    for (std::string pattern; words >> pattern;) {
      EXPECT_EQ(std::count(patterns.begin(), patterns.end(), pattern), 0) << pattern;
      patterns.push_back(pattern);
    }
  }
  ASSERT_GE(InputFormats().size(), 2u);
  EXPECT_EQ(PatternsOf(InputFormats()[0]), "*.pid");
  EXPECT_EQ(PatternsOf(InputFormats()[1]), "*.txt");
}

// The comment marks "#", "!" and ";", a line of column names and a single point count are all
// passed over; a third column counts as su only when thirdIsSu is set and every row has one.
TEST(PlainColumns, CommentsHeadersAndSeparatorsAreRead) {
  struct Case {
    const char* name;
    std::string text;
    bool thirdIsSu;
    std::vector<double> twoTheta;
    std::vector<double> su;
    std::string why;  // empty: read
  };
  const Case cases[] = {
      {"comments and names",
       "# Cu\n! scan\n; x\n2theta,counts\n20.5,5\n\n20.52,7\n",
       false,
       {20.5, 20.52},
       {},
       ""},
      {"tabs and blanks", " 20.5\t5 \r\n20.52 \t 7\r\n", false, {20.5, 20.52}, {}, ""},
      {"a point count before the rows",
       "title\n2\n20.5 5\n20.52 7\n",
       false,
       {20.5, 20.52},
       {},
       ""},
      {"xye's su", "20.5 5 2.2\n20.52 7 +2.6\n", true, {20.5, 20.52}, {2.2, 2.6}, ""},
      {"an su for some rows only is none", "20.5 5 2.2\n20.52 7\n", true, {20.5, 20.52}, {}, ""},
      {"a third column of xy is no su", "20.5 5 2.2\n", false, {20.5}, {}, ""},
      {"a footer that is no row",
       "20.5 5\nend of scan\n",
       false,
       {},
       {},
       "line 2 is no row of numbers: end of scan"},
      {"decimal commas", "20,5;5\n20,52;7\n", false, {}, {}, ""},
      {"a degree sign",
       "20.5 5\n20.52\xB0 7\n",
       false,
       {},
       {},
       "line 2 is no row of numbers: 20.52? 7"},
  };
  // The profile is compared only when the read succeeds; a refusal is checked through its reason
  // alone.
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    MeasuredProfile profile;
    std::string why;
    const bool read = ReadPlainColumns(in, c.thirdIsSu, profile, why);
    EXPECT_EQ(read, c.why.empty()) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
    if (read) {
      EXPECT_EQ(profile.twoTheta, c.twoTheta) << c.name;
      EXPECT_EQ(profile.su, c.su) << c.name;
    }
  }
}

// An empty reason means the scan is valid; otherwise the reason names the first problem found,
// giving the value or the point number counted from 1.
TEST(MeasuredProfile, OnlyAScanOfIncreasingAnglesIsOne) {
  struct Case {
    std::vector<double> twoTheta;
    std::vector<double> intensity;
    const char* why;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {{20.0, 20.02}, {5, 7}, ""},
      {{}, {}, "the file holds no point of a profile"},
      {{20.0, 19.98}, {5, 7}, "the two-theta does not increase: 19.98 after 20"},
      {{20.0, 20.0}, {5, 7}, "the two-theta does not increase: 20 after 20"},
      {{2000, 2001}, {5, 7}, "2000 is no two-theta in degrees (0 to 180)"},
      {{-1, 2}, {5, 7}, "-1 is no two-theta in degrees (0 to 180)"},
      {{20.0, 20.02}, {5, nan}, "point 2 is not a number"},
  };
  for (const Case& c : cases) {
    MeasuredProfile profile;
    profile.twoTheta = c.twoTheta;
    profile.intensity = c.intensity;
    EXPECT_EQ(WhyNoScan(profile), c.why);
  }
}

TEST(MeasuredProfile, RowsReadBackToTheSameDoubles) {
  MeasuredProfile profile;
  profile.source = "xye\ncolumns";
  profile.wavelength = 1.5405929;
  profile.radiation = "Cu K-alpha1";
  profile.twoTheta = {20.5, 0.1 + 0.2, 1e-7};
  profile.intensity = {100, 1.0 / 3.0, 12345678.9};
  profile.su = {10, 0.5, 3};
  EXPECT_EQ(ProfileRowsText(profile),
            "xye columns; Cu K-alpha1, 1.540593 Angstrom\n20.5 100 10\n"
            "0.30000000000000004 0.3333333333333333 0.5\n1e-07 12345678.9 3\n");
}

// Two XRDML documents are joined together and block 1, counted from zero, picks the second, which
// the source reports as "scan 2 of 2"; the radiation text is built from the anode Cu and the
// intended K-Alpha 1.
TEST(XrdmlText, ScansArePickedAndTheirAnglesSpread) {
  MeasuredProfile profile;
  std::string why;
  const std::string two = Xrdml("counts", false) + Xrdml("counts", true);
  ASSERT_TRUE(ReadXrdmlText(two, 1, profile, why)) << why;
  EXPECT_EQ(profile.twoTheta, (std::vector<double>{20.0, 20.02, 20.04}));
  EXPECT_EQ(profile.intensity, (std::vector<double>{50, 200, 125.5}));
  EXPECT_EQ(profile.wavelength, 1.540598);
  EXPECT_EQ(profile.radiation, "Cu K-alpha1");
  EXPECT_EQ(profile.source, "PANalytical XRDML, scan 2 of 2");

  struct Bad {
    std::string text;
    int block;
    const char* why;
  };
  // Removing "20.04" leaves two listed positions for three counts.
  std::string listedWrong = Xrdml("counts", true);
  listedWrong.replace(listedWrong.find("20.04</list"), 5, "");
  std::string notNumbers = Xrdml("counts", false);
  // "50" becomes "5x", so one count is not a number.
  notNumbers.replace(notNumbers.find("50 200"), 2, "5x");
  std::string omegaOnly = Xrdml("counts", false);
  // Renaming the 2Theta axis to Phi leaves the scan with no 2Theta positions.
  omegaOnly.replace(omegaOnly.find("2Theta"), 6, "Phi");
  // Block 2 asks for a third scan in a text that holds two, and the first 300 bytes end before the
  // scan closes.
  const Bad bad[] = {
      {two, 2, "the file holds 2 scans, not 3"},
      {"<xrdMeasurements/>", 0, "the file holds no scan"},
      {Xrdml("countz", false), 0, "its scan gives no counts"},
      {listedWrong, 0, "its list of 2Theta positions does not match its counts"},
      {notNumbers, 0, "its counts are not all numbers"},
      {omegaOnly, 0, "its scan gives no 2Theta positions"},
      {Xrdml("counts", false).substr(0, 300), 0, "its scan 1 is cut off before </scan>"},
  };
  for (const Bad& b : bad) {
    MeasuredProfile ignored;
    // The same why string is reused for every case, so each refusal must set its own reason.
    EXPECT_FALSE(ReadXrdmlText(b.text, b.block, ignored, why)) << b.why;
    EXPECT_EQ(why, b.why);
  }
}

// Every profile format, made from the same three rows, converts to the .pro the .txt gives,
// and its CIF block holds the same rows.
TEST(InputFormats, EveryProfileFormatConvertsAsTheTxt) {
  struct Case {
    const char* name;
    std::string text;
    bool needsXylib;
  };
  const Case cases[] = {
      {"scan.xy", "# exported\n# 2theta counts\n" + Rows(" "), false},
      {"scan.xye", "! su\n" + Rows("\t", " 3.5\n"), false},
      {"scan.csv", "; export\n2Theta,Counts\n" + Rows(","), false},
      {"scan.xrdml", Xrdml("counts", false), false},
      {"listed.xrdml", Xrdml("counts", true), false},
      {"v1.xrdml", Xrdml("intensities", false), false},
      {"scan.uxd",
       "; scan\n_FILEVERSION=1\n_WL1=1.540600\n_ANODE='Cu'\n_DRIVE='COUPLED'\n_2THETACOUNTS\n" +
           Rows(" "),
       true},
  };
  TemporaryFolder folder;
  WriteFile(folder.File("film.txt"), "2Theta Counts\n" + Rows(" "));
  RecordingSink sink;
  ASSERT_EQ(ConvertInputFile(folder.File("film.txt"), kShift, sink), 1);
  const std::string expected = ReadFile(folder.File("film.pro"));
  CifCalibration calibration;
  calibration.coefficients = kShift;
  const std::string cif = folder.File("film.cif");
  const std::string txt = folder.File("film.txt");
  ASSERT_TRUE(WriteCifFile(cif, calibration, {{txt, expected, StampOf(txt), {}}}, sink));
  // Only the part from the first line that starts with "1 " is compared, so the CIF's header,
  // which names a different source, does not count in the comparison.
  const std::string rows = ReadFile(cif).substr(ReadFile(cif).find("\n1 "));
  for (const Case& c : cases) {
    if (c.needsXylib && !XylibBuilt())
      continue;
    const std::string path = folder.File(c.name);
    WriteFile(path, c.text);
    const std::string output = ConvertedOutputPath(path);
    RecordingSink messages;
    // Each conversion sends exactly one message, which names the output path.
    EXPECT_EQ(ConvertInputFile(path, kShift, messages), 1) << c.name;
    EXPECT_EQ(ReadFile(output), expected) << c.name;
    ASSERT_EQ(messages.messages.size(), 1u) << c.name;
    EXPECT_EQ(messages.messages[0].text, "Output file is saved as " + output);

    ASSERT_TRUE(WriteCifFile(cif, calibration, {{path, output, StampOf(path), {}}}, messages))
        << c.name;
    const std::string text = ReadFile(cif);
    EXPECT_EQ(text.substr(text.find("\n1 ")), rows) << c.name;
    // The CIF has to name the source file after "profile ".
    EXPECT_NE(text.find("profile " + path), std::string::npos) << c.name;
  }
}

// A file that cannot be read as its format: its path and why under "Invalid file format!",
// nothing written, an earlier output kept.
TEST(InputFormats, ACorruptFileIsRefusedWithItsReasonAndWritesNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;  // the start of the reason
    bool needsXylib;
  };
  const std::vector<float> counts = {50, 200, 125.5};
  const std::string raw = RawVersion1(3, counts);
  const Case cases[] = {
      {"down.xy", "20.04 5\n20.02 7\n", "the two-theta does not increase", false},
      {"channels.csv", "channel,counts\n1000,5\n1001,7\n", "1000 is no two-theta", false},
      {"empty.xye", "", "the file holds no point of a profile", false},
      {"words.xy", "not a profile at all\n", "the file holds no point of a profile", false},
      {"empty.xrdml", "<xrdMeasurements></xrdMeasurements>", "the file holds no", false},
      {"v2.xrdml", Xrdml("counts", false).substr(0, Xrdml("counts", false).find("200")),
       "its scan 1 is cut off before </scan>", false},
      {"magic.raw", "RAX " + raw.substr(4), "xylib", true},
      {"truncated.raw", raw.substr(0, raw.size() - 6), "xylib", true},
      {"header.raw", raw.substr(0, 40), "xylib", true},
      {"none.raw", RawVersion1(0, {}), "block 1 holds no profile", true},
      {"empty.raw", "", "xylib", true},
      {"nothing.uxd", "; no data\n_FILEVERSION=1\n", "xylib: Unexpected format", true},
  };
  TemporaryFolder folder;
  for (const Case& c : cases) {
    if (c.needsXylib && !XylibBuilt())
      continue;
    const std::string path = folder.File(c.name);
    WriteFile(path, c.bytes);
    const std::string output = ConvertedOutputPath(path);
    WriteFile(output, "earlier\n");
    RecordingSink messages;
    EXPECT_EQ(ConvertInputFile(path, kShift, messages), 0) << c.name;
    ASSERT_EQ(messages.messages.size(), 1u) << c.name;
    EXPECT_EQ(messages.messages[0].caption, "Invalid file format!");
    // rfind from position 0 returns 0 only when the text starts with the path, " (" and the
    // expected beginning of the reason.
    EXPECT_EQ(messages.messages[0].text.rfind(path + " (" + c.why, 0), 0u)
        << messages.messages[0].text;
    EXPECT_EQ(ReadFile(output), "earlier\n") << c.name;
  }
}

// A second range is appended without its "RAW " magic, and the first header announces it, so the
// file holds two blocks chosen by a zero-based index.
TEST(InputFormats, ABinaryRawFileIsReadWithItsWavelength) {
  if (!XylibBuilt())
    GTEST_SKIP() << "built without xylib";
  TemporaryFolder folder;
  const std::string path = folder.File("scan.raw");
  std::string twoRanges = RawVersion1(3, {50, 200, 125.5});
  twoRanges[152] = 1;  // one more range follows
  twoRanges += RawVersion1(2, {7, 9}).substr(4);
  WriteFile(path, twoRanges);
  std::string rows;
  std::string why;
  ProfileStatement stated;
  ASSERT_TRUE(ReadProfileRows(path, {}, rows, why, &stated)) << why;
  EXPECT_EQ(stated.text, "Bruker RAW, block 1 of 2; 1.540600 Angstrom");
  EXPECT_EQ(stated.wavelength, 1.5406);
  // The first line holds the statement; the first row, "20 50", pairs the start angle with the
  // first count, written without trailing zeros.
  EXPECT_EQ(rows.substr(rows.find('\n') + 1, 6), "20 50\n");
  ASSERT_TRUE(ReadProfileRows(path, {1}, rows, why, &stated)) << why;
  EXPECT_EQ(stated.text, "Bruker RAW, block 2 of 2; 1.540600 Angstrom");
  EXPECT_FALSE(ReadProfileRows(path, {2}, rows, why));
  // Index 2 asks for a third block, and the reason gives the count the file actually holds.
  EXPECT_EQ(why, "the file holds 2 blocks, not 3");
}

}  // namespace
}  // namespace pellum
