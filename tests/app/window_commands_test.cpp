// The main window's handling apart from Open: creation, titles, the other commands,
// painting and destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/input_file_step.h"
#include "app/window_commands.h"
#include "convert/input_formats.h"
#include "convert/xylib_profile.h"
#include "tests/app/scripted_platform.h"
#include "tests/support/temporary_folder.h"
#include "ui/picture_format.h"

namespace pellum {
namespace {

using testing::ScriptedPlatform;

// Counts what the chart draws; the chart's own tests check where.
class CountingCanvas : public Canvas {
 public:
  // Records only Clear and SetIsotropicMapping calls, in the order they come; every other drawing
  // call is dropped or, for Ellipse, only counted.
  std::vector<std::string> ops;
  int ellipses = 0;
  void Clear() override { ops.push_back("clear"); }
  void SetIsotropicMapping(int, int, int, int, int, int) override { ops.push_back("map"); }
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void TextOut(int, int, std::string_view) override {}
  void Ellipse(int, int, int, int) override { ++ellipses; }
  // Every text measures zero wide and zero high here.
  int TextWidth(std::string_view) const override { return 0; }
  int TextHeight() const override { return 0; }
  void SetZoom(double) override {}
};

// An empty title becomes "(untitled)"; any other is joined after "Pellum - " unchanged, keeping
// its case and spaces.
TEST(MainTitleText, JoinsTheProgramAndTheFileName) {
  struct Case {
    std::string title, expected;
  };
  for (const Case& c : std::vector<Case>{{"", "Pellum - (untitled)"},
                                         {"film.pid", "Pellum - film.pid"},
                                         {"DATA.TXT", "Pellum - DATA.TXT"},
                                         {"run 2 film.pid", "Pellum - run 2 film.pid"}}) {
    EXPECT_EQ(MainTitleText(c.title), c.expected) << c.title;
  }
}

// Creation logs only the window title; the open-file settings it fills in are checked below.
TEST(HandleCreate, ShowsUntitledAndSetsUpTheFileDialog) {
  AppState state;
  ScriptedPlatform platform;
  HandleCreate(state, platform);
  EXPECT_EQ(platform.log, std::vector<std::string>{"title Pellum - (untitled)"});

  // The two filters of old first, the first still selected; the one for both after them;
  // then the instruments' profiles, all at once and each by its name.
  const OpenFileSettings& s = state.openFileSettings;
  EXPECT_EQ(s.title, "Open Listing or Profile");
  // Three old filters, one for all instrument profiles, then one for each input format beyond two:
  // with, say, eight formats that is 3 + 1 + 6 = 10 filters.
  ASSERT_EQ(s.filters.size(), 3u + 1u + (InputFormats().size() - 2u));
  EXPECT_EQ(
      s.filters[3].description.rfind("Instrument Profiles (*.xy *.xye *.csv *.tsv *.xrdml", 0), 0u);
  EXPECT_EQ(s.filters[4].description, "xy columns (*.xy)");
  EXPECT_EQ(s.filters[4].pattern, "*.xy");
  // The last profile filter depends on whether xylib support was built in.
  EXPECT_EQ(s.filters.back().pattern, XylibBuilt() ? "*.xdd" : "*.xrdml");
  EXPECT_EQ(s.filters[0].description, "Listing Files (*.PID)");
  EXPECT_EQ(s.filters[0].pattern, "*.pid");
  EXPECT_EQ(s.filters[1].description, "Profile Files (*.TXT)");
  EXPECT_EQ(s.filters[1].pattern, "*.txt");
  EXPECT_EQ(s.filters[2].description, "Listings and Profiles (*.pid *.txt)");
  EXPECT_EQ(s.filters[2].pattern, "*.pid *.txt");
  EXPECT_EQ(s.filterIndex, 0);
  EXPECT_EQ(s.initialFolder, "") << "no setting: the current folder";
  EXPECT_EQ(s.defaultExtension, "pid");
  EXPECT_TRUE(s.caseInsensitivePatterns);
}

// The dialog must refuse names of files that are not there: a listing that does not exist
// cannot be converted, and offering to create one only led to a failure.
TEST(ChooseInputFile, AsksForAnExistingFileAndKeepsNamesOnCancel) {
  // Only the settings are prepared here, without HandleCreate, so nothing is logged before the
  // dialogs.
  OpenFileSettings settings;
  InitOpenFileSettings(settings);
  ScriptedPlatform platform;
  // The deque is answered in order: the first call cancels, the second chooses.
  platform.files = {{false, ""}, {true, "/data/film.pid"}};
  std::string path = "/old/old.pid", title = "old.pid";

  // A cancel returns 0 and leaves both path and title as they were.
  EXPECT_EQ(ChooseInputFile(platform, settings, path, title), 0);
  EXPECT_EQ(path, "/old/old.pid");
  EXPECT_EQ(title, "old.pid");
  // Masking checks that each flag is set, whatever other bits the dialog was also given.
  EXPECT_EQ(platform.lastSettings.flags & kOpenFileMustExist, kOpenFileMustExist);
  EXPECT_EQ(platform.lastSettings.flags & kOpenFileHideReadOnly, kOpenFileHideReadOnly);

  EXPECT_EQ(ChooseInputFile(platform, settings, path, title), 1);
  EXPECT_EQ(path, "/data/film.pid");
  // The title becomes the chosen path's file name alone.
  EXPECT_EQ(title, "film.pid");
}

TEST(HandleCommand, AboutAndExitGoToTheDesktop) {
  struct Case {
    MenuCommand id;
    std::vector<std::string> log;
  };
  // Each case gets a fresh state and platform, so one command's log cannot leak into the next.
  for (const Case& c : std::vector<Case>{{IDM_ABOUT, {"about"}}, {IDM_EXIT, {"close"}}}) {
    AppState state;
    ScriptedPlatform platform;
    HandleCommand(state, platform, c.id, std::cout);
    EXPECT_EQ(platform.log, c.log) << static_cast<int>(c.id);
  }
}

TEST(HandleCommand, OtherIdentifiersAreSwallowed) {
  // A negative identifier and one above 65535 are included; none of them may log, retitle or add
  // points.
  for (int id : {0, 1, 2, 1003, 40000, 40002, 40003, 40006, 65535, -40004, 40004 + 65536}) {
    AppState state;
    state.inputTitle = "film.pid";
    ScriptedPlatform platform;
    HandleCommand(state, platform, static_cast<MenuCommand>(id), std::cout);
    EXPECT_TRUE(platform.log.empty()) << id;
    EXPECT_EQ(state.inputTitle, "film.pid") << id;
    EXPECT_EQ(state.pointCount, 0) << id;
  }
}

TEST(HandlePaint, DrawsTheCurrentPointsOnAClearedChart) {
  AppState state;
  ScriptedPlatform platform;
  HandleCreate(state, platform);
  // The resize only records the client size, as the two checks after it show.
  HandleResize(state, 640, 480);
  EXPECT_EQ(state.clientWidth, 640);
  EXPECT_EQ(state.clientHeight, 480);

  CountingCanvas before;
  std::ostringstream beforeTrace;
  // Before any data the paint still starts with a clear, draws no markers and writes a trace.
  HandlePaint(state, before, beforeTrace);
  ASSERT_FALSE(before.ops.empty());
  EXPECT_EQ(before.ops.front(), "clear");
  EXPECT_EQ(before.ellipses, 0);
  EXPECT_NE(beforeTrace.str(), "") << "the coefficient labels trace at every paint";

  // The fit's report goes to the test temporary folder and is removed at the end.
  state.reportPath = ::testing::TempDir() + "pellum_paint_fitdata";
  // Six slots with two left at "-1" give four readings, hence the four ellipses after the paint.
  platform.readings = {{"28.45", "47.31", "-1", "69.14", "-1", "88.04"}};
  // The open-file dialog is cancelled, yet the entered readings still give the points that are
  // painted.
  platform.files = {{false, ""}};
  std::ostringstream console;
  HandleCommand(state, platform, IDM_OPEN, console);
  CountingCanvas after;
  std::ostringstream afterTrace;
  HandlePaint(state, after, afterTrace);
  EXPECT_EQ(after.ellipses, 4);
  EXPECT_GT(afterTrace.str().size(), beforeTrace.str().size()) << "point labels trace too";

  // Destruction empties the points and resets their count.
  HandleDestroy(state);
  EXPECT_TRUE(state.points.empty());
  EXPECT_EQ(state.pointCount, 0);
  std::remove(state.reportPath.c_str());
}

// Only the last name's last extension counts, in any case: a folder named ".svg", a trailing
// slash, "svgz", "sv" or a bare dot give no format.
TEST(PictureFormatOf, ReadsTheLastNamesExtensionInAnyCase) {
  struct Case {
    const char* path;
    std::optional<PictureFormat> format;
  };
  const std::vector<Case> cases = {
      {"chart.svg", PictureFormat::Svg},
      {"/lab/Film 7.PNG", PictureFormat::Png},
      {"a.Pdf", PictureFormat::Pdf},
      {"/a.b/c.d.svg", PictureFormat::Svg},
      {"chart.gif", std::nullopt},
      {"chart", std::nullopt},
      {"/lab.svg/chart", std::nullopt},
      {"/lab/.svg/", std::nullopt},
      {"chart.svgz", std::nullopt},
      {"chart.sv", std::nullopt},
      {"", std::nullopt},
      {"chart.", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureFormatOf(c.path), c.format) << c.path;
  }
}

// Save Chart As: one dialog with the three kinds, then the picture as the window shows it,
// at the chart's size, written whole; every refusal and failure said with the path.
class SaveChartTest : public ::testing::Test {
 protected:
  // The "XXXXXX" pattern is rewritten in place to the created folder's name, and a failure stops
  // the test here.
  void SetUp() override {
    std::string pattern = "/tmp/pellum_chart_XXXXXX";
    ASSERT_TRUE(testing::MakeTemporaryFolder(pattern));
    folder_ = pattern;
    // With the folder set, every logged path inside it is written as "<dir>".
    platform_.folder = folder_;
    state_.reportPath = folder_ + "/fitdata.txt";
    HandleCreate(state_, platform_);
    // This size is why every picture below is logged as 800x600.
    HandleResize(state_, 800, 600);
  }
  // Removes the folder and everything the test wrote in it.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A missing file reads as "", the same as an empty one, which the cases rely on for "no file".
  static std::string Read(const std::string& path) {
    if (!std::filesystem::is_regular_file(path))
      return "";
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep the iterator pair from being parsed as a function declaration.
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  std::string folder_;
  AppState state_;
  ScriptedPlatform platform_;
};

TEST_F(SaveChartTest, WritesTheKindTheNameAsksForOrSaysWhyNot) {
  // With no input file yet, the dialog suggests "calibration-chart.svg"; after a conversion it
  // suggests a name beside that file.
  const std::string dialog =
      "save title=Save Chart As filter=*.svg,*.png,*.pdf start=calibration-chart.svg";
  struct Case {
    const char* name;  // in the test folder; "" cancels
    std::vector<std::string> log;
    std::string bytes;  // the file afterwards; "" for none
  };
  // An empty chart counts 13 texts, no ellipses and 2 lines in each kind of picture.
  const std::vector<Case> cases = {
      {"chart.svg",
       {dialog, "picture svg 800x600",
        "message Info|Chart is saved as <dir>/chart.svg|information"},
       "svg 800x600 texts=13 ellipses=0 lines=2\n"},
      {"Chart.PNG",
       {dialog, "picture png 800x600",
        "message Info|Chart is saved as <dir>/Chart.PNG|information"},
       "png 800x600 texts=13 ellipses=0 lines=2\n"},
      {"chart.pdf",
       {dialog, "picture pdf 800x600",
        "message Info|Chart is saved as <dir>/chart.pdf|information"},
       "pdf 800x600 texts=13 ellipses=0 lines=2\n"},
      {"chart.gif",
       {dialog,
        "message A chart's file name must end in .svg, .png or .pdf!|<dir>/chart.gif|error"},
       ""},
      {"missing/chart.svg",
       {dialog, "picture svg 800x600",
        "message Cannot write the chart file!|<dir>/missing/chart.svg|error"},
       ""},
      {"", {dialog}, ""},
  };
  for (const Case& c : cases) {
    platform_.log.clear();
    const std::string path = folder_ + "/" + c.name;
    // An empty name sets choose to false, so the save dialog answers with a cancel.
    platform_.saves = {{*c.name != '\0', path}};
    HandleCommand(state_, platform_, MenuCommand::SaveChart, std::cout);
    EXPECT_EQ(platform_.log, c.log) << c.name;
    // For "missing/chart.svg" the picture is drawn but cannot be written, as the subfolder does
    // not exist, so nothing is read back.
    EXPECT_EQ(Read(path), c.bytes) << c.name;
  }
  // Nothing else was left behind: no picture of a refused name, no temporary file.
  std::vector<std::string> left;
  // After all cases only the three accepted pictures remain: the .gif was never written and no
  // subfolder was made.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Chart.PNG", "chart.pdf", "chart.svg"}));
}

// After a calibration the picture holds its markers and curve; the dialog starts beside the
// converted file; an area not yet shown cannot be drawn and an earlier picture stays.
TEST_F(SaveChartTest, DrawsTheCurrentCalibrationAndKeepsAnEarlierFileOnFailure) {
  // The temporary stream closes at the end of the statement, so the listing is complete on disk
  // before Open reads it.
  std::ofstream(folder_ + "/film.pid") << "2-Theta\n28.45 1 1 1 100\n";
  // All six readings are given, which is why the picture counts six ellipses.
  platform_.readings = {{"28.45", "47.31", "56.13", "69.14", "76.39", "88.04"}};
  platform_.files = {{true, folder_ + "/film.pid"}};
  HandleCommand(state_, platform_, IDM_OPEN, std::cout);
  platform_.log.clear();
  // One answer for each of the two Save Chart As commands that follow.
  platform_.saves = {{true, folder_ + "/chart.svg"}, {true, folder_ + "/chart.svg"}};
  HandleCommand(state_, platform_, MenuCommand::SaveChart, std::cout);
  EXPECT_EQ(Read(folder_ + "/chart.svg"), "svg 800x600 texts=19 ellipses=6 lines=101\n");

  // A 0x0 area: the picture is still asked for at that size, its writing fails, and the earlier
  // chart.svg stays as it was.
  HandleResize(state_, 0, 0);
  HandleCommand(state_, platform_, MenuCommand::SaveChart, std::cout);
  // The log was not cleared between the two saves, so it holds both in order.
  EXPECT_EQ(platform_.log,
            (std::vector<std::string>{
                "save title=Save Chart As filter=*.svg,*.png,*.pdf start=<dir>/film-chart.svg",
                "picture svg 800x600", "message Info|Chart is saved as <dir>/chart.svg|information",
                "save title=Save Chart As filter=*.svg,*.png,*.pdf start=<dir>/film-chart.svg",
                "picture svg 0x0", "message Cannot write the chart file!|<dir>/chart.svg|error"}));
  EXPECT_EQ(Read(folder_ + "/chart.svg"), "svg 800x600 texts=19 ellipses=6 lines=101\n");

  // View > Correction Chart: the window shows it, and Save Chart As saves it.
  HandleResize(state_, 800, 600);
  platform_.log.clear();
  // Switching the view only asks for a repaint, which is the log's first line.
  HandleCommand(state_, platform_, MenuCommand::ShowCorrectionChart, std::cout);
  platform_.saves = {{true, folder_ + "/correction.svg"}};
  HandleCommand(state_, platform_, MenuCommand::SaveChart, std::cout);
  EXPECT_EQ(platform_.log[0], "repaint");
  EXPECT_EQ(platform_.log[1],
            "save title=Save Chart As filter=*.svg,*.png,*.pdf start=<dir>/film-correction.svg");
  const std::string correction = Read(folder_ + "/correction.svg");
  // The correction chart draws something other than the calibration chart, but still six markers.
  EXPECT_NE(correction, "svg 800x600 texts=19 ellipses=6 lines=101\n");
  EXPECT_TRUE(correction.starts_with("svg 800x600 texts=")) << correction;
  EXPECT_NE(correction.find(" ellipses=6 "), std::string::npos) << correction;
  // Switching back sets the view the state keeps.
  HandleCommand(state_, platform_, MenuCommand::ShowCalibrationChart, std::cout);
  EXPECT_EQ(state_.chartView, ChartView::Calibration);
}

// The status bar says where each fit's report went, and the Info after a conversion adds
// it on a line of its own; a report that could not be written is said instead, and the
// Info then stays as the converter wrote it.
TEST_F(SaveChartTest, StatusAndInfoSayWhereTheReportWent) {
  // The same minimal listing is converted in each case.
  std::ofstream(folder_ + "/film.pid") << "2-Theta\n28.45 1 1 1 100\n";
  struct Case {
    std::string reportPath;
    std::string status, info;
  };
  const std::vector<Case> cases = {
      {folder_ + "/fitdata.txt", "Fit report is saved as <dir>/fitdata.txt",
       "message Info|Output file is saved as <dir>/film.dat\nFit report is saved as "
       "<dir>/fitdata.txt|information"},
      {folder_ + "/missing/fitdata.txt", "Cannot write the fit report! <dir>/missing/fitdata.txt",
       "message Info|Output file is saved as <dir>/film.dat|information"},
  };
  for (const Case& c : cases) {
    // The second path lies in a subfolder that does not exist, so its report cannot be written.
    state_.reportPath = c.reportPath;
    platform_.log.clear();
    // The state and platform are reused between cases, so both records are emptied first.
    platform_.statuses.clear();
    platform_.readings = {{"28.45", "47.31", "56.13", "69.14", "76.39", "88.04"}};
    platform_.files = {{true, folder_ + "/film.pid"}};
    std::ostringstream console;
    HandleCommand(state_, platform_, IDM_OPEN, console);
    // Exactly one status line for each conversion: where the report went, or that it could not be
    // written.
    EXPECT_EQ(platform_.statuses, std::vector<std::string>{c.status}) << c.reportPath;
    // The Info message may be anywhere in the log; only its presence with this exact text is
    // checked.
    EXPECT_NE(std::find(platform_.log.begin(), platform_.log.end(), c.info), platform_.log.end())
        << c.reportPath;
  }
}

}  // namespace
}  // namespace pellum
