// The Open command against another reference than the built-in table: the window calibrates,
// reports, keeps and exports what the one calibration gives (the golden files of
// tests/data/app, which pellum-cli's tests hold it to as well), and refuses readings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/calibration_operation.h"
#include "app/calibration_record_commands.h"
#include "app/profile_radiation.h"
#include "app/window_commands.h"
#include "tests/app/scripted_platform.h"
#include "tests/support/golden_outputs.h"
#include "tests/support/temporary_folder.h"

namespace pellum {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedPlatform;

// Peak listing that SetUp writes as film.pid and each Open picks; every row gives a peak's
// 2-theta, d-spacing, background, height, relative intensity and area.
const char* const kListing =
    "Peak search of film 7\n"
    "2-Theta d(A) BG Height I% Area\n"
    "30.40 2.9380 12 500 100.0 41\n"
    "42.86 2.1083 10 310 62.0 25\n"
    "73.21 1.2918 9 120 24.0 11\n";

// The texts a chart draws, in order.
class TextCanvas : public Canvas {
 public:
  // Every string passed to TextOut, in call order, so a test can ask with Drew whether a label was
  // painted.
  std::vector<std::string> texts;
  void Clear() override {}
  void SetIsotropicMapping(int, int, int, int, int, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void TextOut(int, int, std::string_view text) override { texts.emplace_back(text); }
  void Ellipse(int, int, int, int) override {}
  // A fixed 7 per character and 14 per line give the chart a layout that depends only on text
  // lengths, not on any font.
  int TextWidth(std::string_view text) const override { return 7 * static_cast<int>(text.size()); }
  int TextHeight() const override { return 14; }
  void SetZoom(double) override {}
  // Exact match only: a label painted as part of a longer string does not count as drawn.
  bool Drew(const std::string& text) const {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

// Each test gets its own temporary folder holding film.pid, a scripted platform that names that
// folder <dir> in its log, and a created window whose report goes into the folder.
class ReferenceOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture uses the pattern as the folder's path after the call, so the path is whatever
    // MakeTemporaryFolder leaves in it.
    std::string pattern = "/tmp/pellum_reference_XXXXXX";
    ASSERT_TRUE(testing::MakeTemporaryFolder(pattern));
    window_ = pattern;
    std::ofstream(window_ + "/film.pid") << kListing;
    platform_.folder = window_;
    // The report is pointed into the folder so the refusal test can check that no fitdata.txt
    // appears there.
    state_.reportPath = window_ + "/fitdata.txt";
    HandleCreate(state_, platform_);
    // Clearing after HandleCreate leaves the log with only what the test's own commands show and
    // ask.
    platform_.log.clear();
  }
  // Removes the folder together with the listing and every output the commands saved into it.
  void TearDown() override { fs::remove_all(window_); }

  std::string window_;
  AppState state_;
  ScriptedPlatform platform_;
};

struct ReferenceCase {
  const char* name;  // the folder of its golden outputs in tests/data/app
  std::string standard, radiation;
  std::vector<std::string> readings;  // one per line, as typed in the dialog
  std::string panelFirstLines;        // the reference and the radiation
  // Readings that are not "-1": all 3 for silicon, and 9 of LaB6's 15.
  std::size_t points;
  std::string firstMark, firstHkl;  // the calibration chart's label of the first line and
                                    // the correction chart's of the first point
};

// Silicon SRM 640e on a chromium film (three lines below 100 degrees) and LaB6 SRM 660c on a
// copper one (fifteen, some not read): the fit, report, record, CIF and converted file.
TEST_F(ReferenceOpenTest, CalibratesAndWritesTheGoldenOutputs) {
  const std::vector<ReferenceCase> cases = {
      {"si640e-cr",
       "si-640e",
       "cr",
       {"42.861", "73.215", "88.702"},
       "Reference: silicon SRM 640e\nRadiation: Cr K-alpha1 (2.289726 \u00C5)",
       3,
       "42.828",
       "111"},
      {"lab6-660c-cu",
       "lab6-660c",
       "cu",
       {"21.37", "30.39", "37.452", "-1", "48.97", "-1", "63.23", "-1", "71.758", "75.856", "-1",
        "83.86", "87.804", "-1", "-1"},
       "Reference: LaB6 SRM 660c\nRadiation: Cu K-alpha1 (1.540593 \u00C5)",
       9,
       "21.358",
       "100"},
  };
  // Both cases share one window state and folder, so the second Open replaces the first
  // calibration and overwrites its outputs before they are compared.
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One scripted entry-dialog answer chooses the standard and radiation and types the readings;
    // the open-file answer picks film.pid.
    platform_.referenceReadings = {{c.standard, c.radiation, c.readings}};
    platform_.files = {{true, window_ + "/film.pid"}};
    // IDM_OPEN runs the open-file dialog, then the entry dialog, then the calibration, taking each
    // answer from the scripted queues.
    HandleCommand(state_, platform_, IDM_OPEN, std::cout);
    // An assertion, so a case whose calibration failed stops before its saves consume the queued
    // answers.
    ASSERT_EQ(state_.pointCount, static_cast<int>(c.points));
    // Consumed in order: the .cal path answers SaveCalibration and the .cif path answers
    // ExportCif.
    platform_.saves = {{true, window_ + "/film.cal"}, {true, window_ + "/film.cif"}};
    HandleCommand(state_, platform_, MenuCommand::SaveCalibration, std::cout);
    HandleCommand(state_, platform_, MenuCommand::ExportCif, std::cout);
    const std::string panel = PanelSummary(state_);
    // Comparing one character past the expected lines requires the newline, so a radiation line
    // that went on with more text would fail.
    EXPECT_EQ(panel.substr(0, c.panelFirstLines.size() + 1), c.panelFirstLines + '\n');
    EXPECT_EQ(CalibrationSummary(state_).substr(0, c.panelFirstLines.size() + 1),
              c.panelFirstLines + '\n');
    ASSERT_EQ(state_.calibration.quality.rows.size(), c.points);
    EXPECT_EQ(state_.calibration.quality.rows[0].hkl, state_.calibration.hkls[0]);
    // Marks cover every line of the reference, read or not: 15 for LaB6 against its 9 points.
    EXPECT_EQ(state_.calibration.marks.size(), c.readings.size()) << "every line labels the chart";
    // Gives the chart an 800 by 600 area before it is painted.
    HandleResize(state_, 800, 600);
    std::ostringstream trace;
    TextCanvas chart, correction;
    HandlePaint(state_, chart, trace);
    EXPECT_TRUE(chart.Drew(c.firstMark)) << "the reference's lines label the axis";
    // A label of the built-in silicon table must be absent, so the axis is labelled from the
    // chosen reference.
    EXPECT_FALSE(chart.Drew("28.442")) << "not silicon's table";
    state_.chartView = ChartView::Correction;
    HandlePaint(state_, correction, trace);
    // Back to the calibration chart so the next case paints from the same view.
    state_.chartView = ChartView::Calibration;
    EXPECT_TRUE(correction.Drew(c.firstHkl)) << "each reading named by its line";

    // Each of the shared golden output names is read from the folder and compared with the file
    // kept under the case's name.
    for (const char* name : testing::kGoldenOutputs)
      EXPECT_EQ(testing::LocalOutput(window_, name), testing::GoldenOutput(c.name, name)) << name;
  }
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> readings;  // of silicon SRM 640e's three lines with Cr K-alpha1
  std::vector<bool> answers;          // to the far-reading question
  std::vector<std::string> expectedLog;
};

// Refused, one warning each, and the dialog again with the texts
// as typed; every reading negative leaves without a calibration.
TEST_F(ReferenceOpenTest, RefusesReadingsOneWarningEach) {
  // The dialog opens on silicon with Cr and no texts for that pair, so its first line ends at the
  // colon.
  const std::string none = "entry si-640e cr:";  // nothing typed yet for it
  const std::vector<RefusalCase> cases = {
      {"TooLarge",
       {"142.8", "73.2", "-1"},
       {},
       {"message Warning!|2 theta value must be below 100.|warning",
        "entry si-640e cr: 142.8|73.2|-1"}},
      {"NotANumber",
       {"42.8", "73,2", "-1"},
       {},
       {"message Warning!|2 theta value must be a number: reading 2 (2 2 0), \"73,2\", has a "
        "decimal comma: use a point.|warning",
        "entry si-640e cr: 42.8|73,2|-1"}},
      {"Empty",
       {"42.8", "73.2", " "},
       {},
       {"message Warning!|2 theta value must be a number: reading 3 (3 1 1) is empty.|warning",
        "entry si-640e cr: 42.8|73.2| "}},
      {"OneReading",
       {"42.85", "-1", "-1"},
       {},
       {"message Warning!|At least two reflections with different 2 theta values are "
        "needed.|warning",
        "entry si-640e cr: 42.85|-1|-1"}},
      {"FarReadingEdited",
       {"44", "73.2", "-1"},
       {false},
       {"question Check the readings|Readings more than 1 degree from the actual 2 theta of "
        "their reflection:\n1 1 1: reading 44, actual 42.828, difference +1.172|Use anyway|Edit",
        "entry si-640e cr: 44|73.2|-1"}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset, then set to silicon with Cr, so every case's dialog opens on the same reference with
    // nothing typed.
    state_.reference = {};
    state_.reference.standard = "si-640e";
    state_.reference.radiation = "cr";
    platform_.log.clear();
    // Only FarReadingEdited has an answer; false picks Edit, which brings the dialog back instead
    // of calibrating.
    platform_.answers = {c.answers.begin(), c.answers.end()};
    // The case's readings, then a single "-1" for the reopened dialog, so the command leaves after
    // one refusal without running out of script.
    platform_.referenceReadings = {{"si-640e", "cr", c.readings}, {"si-640e", "cr", {"-1"}}};
    HandleCommand(state_, platform_, IDM_OPEN, std::cout);
    // The expected log is the empty dialog, the case's warning or question, and the dialog
    // reopened with the texts as typed.
    std::vector<std::string> expected = {none};
    expected.insert(expected.end(), c.expectedLog.begin(), c.expectedLog.end());
    EXPECT_EQ(platform_.log, expected);
    EXPECT_FALSE(state_.calibrated);
    // A refused open writes no report.
    EXPECT_FALSE(fs::exists(window_ + "/fitdata.txt"));
  }
}

// The one calibration both programs call, for the built-in table and another reference:
// each verdict, and what a calibration carries.
TEST(Calibrate, GivesOneVerdictForAnyReference) {
  struct Case {
    const char* name;
    ReferenceRequest reference;
    std::vector<std::string> readings;
    bool useFarReadings;
    CalibrationVerdict verdict;
    // Compared as a prefix, so an empty why matches any text and the calibrated and nothing-read
    // cases leave it unchecked.
    std::string why;  // the start of it
    std::vector<std::string> hkls;
  };
  // A default request chooses the built-in table, whose six readings map in order to the hkls of
  // the TableSix case.
  const ReferenceRequest table;
  const ReferenceRequest cr{"si-640e", std::nullopt, "cr", std::nullopt};
  // In TableTwo each "-1" skips its reflection, so only the read ones appear in the hkls;
  // TableFarUsed turns TableFar's question into a calibration by using the far readings.
  const std::vector<Case> cases = {
      {"TableSix",
       table,
       {"28.45", "47.31", "56.13", "69.14", "76.39", "88.04"},
       false,
       CalibrationVerdict::Calibrated,
       "",
       {"1 1 1", "2 2 0", "3 1 1", "4 0 0", "3 3 1", "4 2 2"}},
      {"TableTwo",
       table,
       {"-1", "47.31", "-1", "69.14", "-1", "-1"},
       false,
       CalibrationVerdict::Calibrated,
       "",
       {"2 2 0", "4 0 0"}},
      {"TableTooLarge",
       table,
       {"150", "47.31"},
       false,
       CalibrationVerdict::Refused,
       "2 theta value must be below 100.",
       {}},
      {"TableFar",
       table,
       {"28.45", "47.31", "65.021"},
       false,
       CalibrationVerdict::FarReadings,
       "Readings more than 1 degree from the actual 2 theta of their reflection:\n3 1 1:",
       {}},
      {"TableFarUsed",
       table,
       {"28.45", "47.31", "65.021"},
       true,
       CalibrationVerdict::Calibrated,
       "",
       {"1 1 1", "2 2 0", "3 1 1"}},
      {"TableNone", table, {"-1", "-1"}, false, CalibrationVerdict::NothingRead, "", {}},
      {"TableNoCalibration",
       table,
       {"0", "1e-320"},
       true,
       CalibrationVerdict::Refused,
       "The readings do not determine a calibration.",
       {}},
      {"OtherThree",
       cr,
       {"42.861", "73.215", "88.702"},
       false,
       CalibrationVerdict::Calibrated,
       "",
       {"1 1 1", "2 2 0", "3 1 1"}},
      {"OtherNotANumber",
       cr,
       {"42.8", "73,2"},
       false,
       CalibrationVerdict::Refused,
       "2 theta value must be a number: reading 2 (2 2 0), \"73,2\", has a decimal comma",
       {}},
      {"OtherFar",
       cr,
       {"44", "73.2"},
       false,
       CalibrationVerdict::FarReadings,
       "Readings more than 1 degree from the actual 2 theta of their reflection:\n1 1 1: "
       "reading 44, actual 42.828, difference +1.172",
       {}},
      {"OtherOne",
       cr,
       {"42.85"},
       false,
       CalibrationVerdict::Refused,
       "At least two reflections with different 2 theta values are needed.",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reference reference;
    std::string error;
    // Every request here names a known reference, so a failure prints ChooseReference's error.
    ASSERT_TRUE(ChooseReference(c.reference, reference, error)) << error;
    // The chi-square rule and the default maximum offset for every case; only the far-readings
    // choice varies.
    const CalibrationOutcome outcome = Calibrate(
        reference, {c.readings, ModelRule::ChiSquare, kDefaultMaxOffset, c.useFarReadings});
    EXPECT_EQ(outcome.verdict, c.verdict);
    EXPECT_EQ(outcome.why.substr(0, c.why.size()), c.why);
    EXPECT_EQ(outcome.hkls, c.hkls);
    // Only a calibrated outcome carries rows, points and marks to check.
    if (c.verdict != CalibrationVerdict::Calibrated)
      continue;
    ASSERT_EQ(outcome.quality.rows.size(), c.hkls.size());
    EXPECT_EQ(outcome.quality.rows.back().hkl, c.hkls.back());
    EXPECT_EQ(outcome.points.size(), c.hkls.size());
    // Another reference is named and labels the chart; the built-in table does neither.
    EXPECT_EQ(outcome.reference.IsBuiltInTable(), reference.IsBuiltInTable());
    // No marks for the built-in table; otherwise one per line of the reference, read or not.
    EXPECT_EQ(outcome.marks.size(), reference.IsBuiltInTable() ? 0u : reference.lines.size());
  }
}

// A profile that states its radiation is questioned when the reference is for another one;
// the built-in table's is copper's, and a .txt states nothing.
TEST(ProfileRadiation, AnotherRadiationThanTheFilesIsQuestioned) {
  std::string folder = (fs::temp_directory_path() / "pellum-radiation-XXXXXX").string();
  ASSERT_TRUE(testing::MakeTemporaryFolder(folder));
  const std::string xrdml = folder + "/scan.xrdml";
  // Minimal XRDML stating Cu K-alpha1 at 1.540598 with three counts from 20 to 20.04 degrees.
  std::ofstream(xrdml) << "<xrdMeasurements><usedWavelength><kAlpha1>1.540598</kAlpha1>"
                          "</usedWavelength><anodeMaterial>Cu</anodeMaterial><scan><dataPoints>"
                          "<positions axis=\"2Theta\"><startPosition>20</startPosition>"
                          "<endPosition>20.04</endPosition></positions><counts>5 7 9</counts>"
                          "</dataPoints></scan></xrdMeasurements>\n";
  // A plain two-column profile that states no radiation, so nothing can be questioned for it.
  std::ofstream(folder + "/scan.txt") << "2Theta Counts\n20 5\n";
  struct Case {
    std::string path;
    ReferenceRequest request;
    const char* question;
  };
  const std::string stated = "PANalytical XRDML, scan 1 of 1; Cu K-alpha1, 1.540598 Angstrom";
  // An empty question means none is expected: the built-in table, an explicit Cu and a wavelength
  // of 1.5418 all pass against the file's 1.540598.
  const Case cases[] = {
      {xrdml, {}, ""},
      {xrdml, {"si-640e", std::nullopt, "cu", std::nullopt}, ""},
      {xrdml, {"si-640e", std::nullopt, std::nullopt, "1.5418"}, ""},
      {xrdml,
       {"si-640e", std::nullopt, "cr", std::nullopt},
       "the file says Cu K-alpha1, 1.540598 Angstrom; you chose Cr K-alpha1, 2.289726 Angstrom"},
      {xrdml,
       {"lab6-660a", std::nullopt, std::nullopt, "0.413011"},
       "the file says Cu K-alpha1, 1.540598 Angstrom; you chose 0.413011 Angstrom"},
      {folder + "/scan.txt", {"si-640e", std::nullopt, "cr", std::nullopt}, ""},
  };
  for (const Case& c : cases) {
    Reference reference;
    std::string error;
    ASSERT_TRUE(ChooseReference(c.request, reference, error)) << error;
    // Only the XRDML states its radiation; the .txt gives an empty statement and no question
    // whatever the reference.
    const ProfileRadiation radiation = CheckProfileRadiation(c.path, {}, reference);
    EXPECT_EQ(radiation.stated, c.path == xrdml ? stated : "") << c.question;
    EXPECT_EQ(radiation.question, c.question);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace pellum
