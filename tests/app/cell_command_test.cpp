// Fit > Refine Cell against a scripted desktop: the cell of the last converted listing's
// lines, its refusals, and the panel, Copy Calibration, Export CIF and the kept entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/calibration_record_commands.h"
#include "app/cell_command.h"
#include "app/window_commands.h"
#include "refs/radiation.h"
#include "tests/app/scripted_platform.h"
#include "tests/support/temporary_folder.h"

namespace pellum {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedPlatform;

// The built-in table's own values: the calibration is the identity.
const ScriptedPlatform::Readings kTrue = {"28.442", "47.303", "56.122", "69.13", "76.376", "88.03"};

// A primitive cubic sample, a = 4 angstrom, under Cu K-alpha1: its first eight lines
// (h^2 + k^2 + l^2 = 1, 2, 3, 4, 5, 6, 8, 9; 7 is no sum of three squares) and a foreign
// line at 33.3 degrees, far from all of them.
std::string SampleListing() {
  const double lambda = FindRadiation("cu")->wavelength;
  std::string text = "Peak search of the sample\n2-Theta d(A) BG Height I% Area\n";
  std::ostringstream rows;
  rows << std::fixed << std::setprecision(6);
  for (int n : {1, 2, 3, 4, 5, 6, 8, 9}) {
    rows << 2.0 * std::asin(lambda * std::sqrt(n) / 8.0) * 180.0 / std::numbers::pi
         << " 1.0 10 300 50.0 20\n";
    if (n == 2)
      rows << "33.300000 2.69 10 100 10.0 5\n";
  }
  return text + rows.str();
}

CellEntries Entries(std::array<std::string, 6> cell, std::string group, std::string tolerance,
                    std::string lineSu = "0.01", std::string exclude = "") {
  CellEntries entries;
  entries.cell = std::move(cell);
  entries.spaceGroup = std::move(group);
  entries.tolerance = std::move(tolerance);
  entries.lineSu = std::move(lineSu);
  entries.exclude = std::move(exclude);
  return entries;
}

// Keeps the texts a chart draws.
class TextCanvas : public Canvas {
 public:
  std::vector<std::string> texts;
  void Clear() override { texts.clear(); }
  void SetIsotropicMapping(int, int, int, int, int, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void TextOut(int, int, std::string_view text) override { texts.emplace_back(text); }
  void Ellipse(int, int, int, int) override {}
  int TextWidth(std::string_view text) const override { return 7 * int(text.size()); }
  int TextHeight() const override { return 14; }
  void SetZoom(double) override {}
  bool Has(std::string_view text) const {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

// The h k l of each row of a reflection list, "|" after each.
std::string IndexedRows(const std::string& path) {
  std::ifstream in(path);
  std::string line, rows;
  std::getline(in, line);  // the output's path
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string h, k, l;
    fields >> h >> k >> l;
    rows += h + ' ' + k + ' ' + l + '|';
  }
  return rows;
}

const CellEntries kCubic =
    Entries({"4.001", "4.001", "4.001", "90", "90", "90"}, "P m -3 m", "0.05");

class CellCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/pellum_cell_XXXXXX";
    ASSERT_TRUE(testing::MakeTemporaryFolder(pattern));
    folder_ = pattern;
    platform_.folder = folder_;
    state_.reportPath = folder_ + "/fitdata.txt";
    state_.cellSettingPath = folder_ + "/cell";
    HandleCreate(state_, platform_);
    platform_.log.clear();
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string InFolder(const std::string& name) const { return folder_ + "/" + name; }

  void Open(const std::string& name, const std::string& text) {
    std::ofstream(InFolder(name)) << text;
    platform_.readings = {kTrue};
    platform_.files = {{true, InFolder(name)}};
    HandleCommand(state_, platform_, IDM_OPEN, std::cout);
    platform_.log.clear();
  }

  std::string folder_;
  AppState state_;
  ScriptedPlatform platform_;
};

// Every refusal says why under "No cell!" and applies nothing: the earlier cell stays.
TEST_F(CellCommandTest, RefusesWhatIsNoCellOfTheLinesAndKeepsTheEarlierOne) {
  // Before the first calibration: nothing at all.
  HandleCommand(state_, platform_, MenuCommand::RefineCell, std::cout);
  EXPECT_TRUE(platform_.log.empty());

  Open("film.pid", SampleListing());
  platform_.cells = {kCubic};
  HandleCommand(state_, platform_, MenuCommand::RefineCell, std::cout);
  ASSERT_TRUE(state_.cell.has_value()) << platform_.log.back();
  const double refined = state_.cell->refined.cell.p[0];

  struct Case {
    const char* name;
    CellEntries answer;
    std::string why;  // the box's text under "No cell!", when known here
  };
  const std::vector<Case> cases = {
      {"a field not a number", Entries({"4", "4", "x", "90", "90", "90"}, "P m -3 m", "0.05"),
       "The cell needs six positive numbers: a, b, c in angstrom, alpha, beta, gamma in "
       "degrees."},
      {"not cubic", Entries({"4", "4", "5", "90", "90", "90"}, "P m -3 m", "0.05"),
       "The cell does not have the shape of P m -3 m: it needs a = b = c and alpha = beta = "
       "gamma = 90."},
      {"unknown group", Entries(kCubic.cell, "Q 9", "0.05"), ""},
      {"tolerance", Entries(kCubic.cell, "P m -3 m", "-0.1"),
       "The index tolerance must be a positive number of degrees."},
      {"line su", Entries(kCubic.cell, "P m -3 m", "0.05", "0"),
       "The lines' su must be a positive number of degrees, up to 5."},
      {"line su beyond --line-su's", Entries(kCubic.cell, "P m -3 m", "0.05", "6"),
       "The lines' su must be a positive number of degrees, up to 5."},
      {"excluded lines", Entries(kCubic.cell, "P m -3 m", "0.05", "0.01", "1,1/22.2"),
       "Lines to exclude are given by h,k,l or two-theta, separated by slashes, such as "
       "3,1,1/38.4712."},
      {"lines of another cell",
       Entries({"7.3", "7.3", "7.3", "90", "90", "90"}, "P m -3 m", "0.002"),
       "<dir>/film.pid: 0 lines index within the tolerance, fewer than the cell's 1 free "
       "parameters"},
  };
  for (const Case& c : cases) {
    platform_.log.clear();
    platform_.cells = {c.answer};
    HandleCommand(state_, platform_, MenuCommand::RefineCell, std::cout);
    ASSERT_EQ(platform_.log.size(), 2u) << c.name;
    EXPECT_TRUE(platform_.log[0].starts_with("cell start=")) << c.name;
    if (!c.why.empty()) {
      EXPECT_EQ(platform_.log[1], "message No cell!|" + c.why + "|error") << c.name;
    }
    EXPECT_TRUE(platform_.log[1].starts_with("message No cell!|")) << platform_.log[1];
    EXPECT_EQ(state_.cell->refined.cell.p[0], refined) << c.name;
  }

  // Cancelled: the entries stay as typed last, nothing said.
  platform_.log.clear();
  platform_.cells = {std::nullopt};
  HandleCommand(state_, platform_, MenuCommand::RefineCell, std::cout);
  EXPECT_EQ(platform_.log.size(), 1u);
  EXPECT_EQ(state_.cellEntries.cell[0], "7.3");

  // The listing edited since it was converted: its lines are not those converted.
  std::ofstream(InFolder("film.pid"), std::ios::app) << "99.0 1.0 10 300 50.0 20\n";
  platform_.log.clear();
  platform_.cells = {kCubic};
  HandleCommand(state_, platform_, MenuCommand::RefineCell, std::cout);
  EXPECT_EQ(platform_.log.back(),
            "message The input file has changed since it was converted!|<dir>/film.pid|error");

  // An Open that converts a profile, or nothing, leaves no cell and no lines to refine.
  Open("scan.txt", "10.0 5\n10.1 6\n10.2 5\n");
  EXPECT_FALSE(state_.cell.has_value());
  HandleCommand(state_, platform_, MenuCommand::RefineCell, std::cout);
  EXPECT_EQ(platform_.log,
            std::vector<std::string>{"message No cell!|Refine Cell indexes the lines of a "
                                     "converted peak listing (.pid): open one first.|error"});
}

// The cell refined from the calibrated lines, shown in the panel with its esds and counts,
// copied with its line table, written into the listing's CIF block, and its entries kept
// for the next run.
TEST_F(CellCommandTest, TheCellGoesToThePanelTheClipboardTheCifAndTheSetting) {
  Open("film.pid", SampleListing());
  platform_.cells = {kCubic};
  HandleCommand(state_, platform_, MenuCommand::RefineCell, std::cout);
  ASSERT_TRUE(state_.cell.has_value()) << platform_.log.back();
  EXPECT_EQ(platform_.log.back(), "repaint");
  EXPECT_NEAR(state_.cell->refined.cell.p[0], 4.0, 4e-6);
  EXPECT_EQ(state_.cell->refined.cell.p[2], state_.cell->refined.cell.p[0]);
  // The listing's .dat, written again with the indices: the foreign line left out, so that
  // only the list's end reads 0 0 0; the panel names it.
  EXPECT_EQ(IndexedRows(InFolder("film.dat")),
            "1 0 0|1 1 0|1 1 1|2 0 0|2 1 0|2 1 1|2 2 0|3 0 0|0 0 0|");

  const std::string panel = PanelSummary(state_);
  for (const char* part : {"\nCell of film.pid, P m -3 m (221)\na = 4.0000", " Å\n",
                           "\nalpha = 90°\n", "\nV = 64.00", "\nM(8) = ", ", F(8) = ", "°, 8)\n",
                           "\nLines: 8 indexed, 1 unindexed, 0 ambiguous, 0 outliers\n"})
    EXPECT_NE(panel.find(part), std::string::npos) << part << " in\n" << panel;

  EXPECT_NE(panel.find("\nIndexed list saved as " + InFolder("film.dat") + "\n"), std::string::npos)
      << panel;
  // The figures to four digits: a line list this exact has an M(8) of some 1.9e+07.
  EXPECT_NE(panel.find("e+07, F(8) = "), std::string::npos) << panel;
  HandleCommand(state_, platform_, MenuCommand::CopyCalibration, std::cout);
  for (const char* part :
       {"\nCell of film.pid", "\nh k l  2θ obs", "\n1 0 0  22.2", "\n- - -  33.3000  unindexed\n"})
    EXPECT_NE(platform_.clipboard.find(part), std::string::npos) << part << " in\n"
                                                                 << platform_.clipboard;

  platform_.saves = {{true, InFolder("film.cif")}};
  HandleCommand(state_, platform_, MenuCommand::ExportCif, std::cout);
  std::ifstream in(InFolder("film.cif"));
  const std::string cif((std::istreambuf_iterator<char>(in)), {});
  for (const char* part : {"_space_group.IT_number 221", "_cell.length_a 4.0000", "_refln.index_h"})
    EXPECT_NE(cif.find(part), std::string::npos) << part;

  // The next run's dialog starts on the entries that gave the cell.
  AppState next;
  next.cellSettingPath = state_.cellSettingPath;
  HandleCreate(next, platform_);
  EXPECT_EQ(CellText(next.cellEntries), "4.001,4.001,4.001,90,90,90");
  EXPECT_EQ(next.cellEntries.spaceGroup, "P m -3 m");

  // The correction chart shows the cell's eight indexed lines, and View > Cell Residuals
  // hides them; shown again, they bring the correction chart with them.
  EXPECT_EQ(CellLineMarksOf(*state_.cell).size(), 8u);
  state_.clientWidth = 800;
  state_.clientHeight = 600;
  state_.chartView = ChartView::Correction;
  TextCanvas canvas;
  std::ostringstream trace;
  const std::string legend = "x  sample line at its cell 2 theta,";
  HandlePaint(state_, canvas, trace);
  EXPECT_TRUE(canvas.Has(legend));
  HandleCommand(state_, platform_, MenuCommand::ShowCellResiduals, std::cout);
  HandlePaint(state_, canvas, trace);
  EXPECT_FALSE(canvas.Has(legend));
  EXPECT_TRUE(canvas.Has("o  reading (hkl), | its residual"));
  state_.chartView = ChartView::Calibration;
  HandleCommand(state_, platform_, MenuCommand::ShowCellResiduals, std::cout);
  EXPECT_EQ(state_.chartView, ChartView::Correction);
  HandlePaint(state_, canvas, trace);
  EXPECT_TRUE(canvas.Has(legend));

  // The lines' su weighs every line alike here, so the cell stays; the excluded lines (by
  // hkl and by two-theta) are left out of the refinement and marked in the line table.
  const double lambda = FindRadiation("cu")->wavelength;
  std::ostringstream at;
  at << std::fixed << std::setprecision(6)
     << 2.0 * std::asin(lambda * std::sqrt(3.0) / 8.0) * 180.0 / std::numbers::pi;
  platform_.cells = {Entries(kCubic.cell, "P m -3 m", "0.05", "0.002", "2,0,0/" + at.str())};
  HandleCommand(state_, platform_, MenuCommand::RefineCell, std::cout);
  ASSERT_TRUE(state_.cell.has_value());
  EXPECT_EQ(platform_.log.back(), "repaint");
  EXPECT_NEAR(state_.cell->refined.cell.p[0], 4.0, 4e-6);
  EXPECT_EQ(state_.cell->refined.usedCount, 6);
  HandleCommand(state_, platform_, MenuCommand::CopyCalibration, std::cout);
  for (const char* part : {"\n1 1 1  38.", "\n2 0 0  45."}) {
    const std::size_t row = platform_.clipboard.find(part);
    ASSERT_NE(row, std::string::npos) << part << " in\n" << platform_.clipboard;
    EXPECT_NE(platform_.clipboard.substr(row, platform_.clipboard.find('\n', row + 1) - row)
                  .find("excluded"),
              std::string::npos)
        << part;
  }
  next = AppState();
  next.cellSettingPath = state_.cellSettingPath;
  HandleCreate(next, platform_);
  EXPECT_EQ(next.cellEntries.lineSu, "0.002");
  EXPECT_EQ(next.cellEntries.exclude, "2,0,0/" + at.str());

  // A listing the next Open converts is indexed against the cell kept and gets its own.
  Open("film2.pid", SampleListing());
  ASSERT_TRUE(state_.cell.has_value());
  EXPECT_EQ(state_.cell->listingPath, InFolder("film2.pid"));
  EXPECT_EQ(state_.cell->refined.usedCount, 6) << "the same exclusions";
  EXPECT_NE(PanelSummary(state_).find("Cell of film2.pid"), std::string::npos);
  EXPECT_EQ(IndexedRows(InFolder("film2.dat")), IndexedRows(InFolder("film.dat")));

  // Lines of no such cell: said, and converted without indices; no cell is left.
  Open("other.pid", "2-Theta d(A) BG Height I% Area\n31.0 1 1 1 50 1\n41.7 1 1 1 50 1\n");
  EXPECT_FALSE(state_.cell.has_value());
  EXPECT_EQ(IndexedRows(InFolder("other.dat")), "0 0 0|0 0 0|0 0 0|");
  HandlePaint(state_, canvas, trace);
  EXPECT_FALSE(canvas.Has(legend));
}

TEST(CellSetting, KeepsOnlyWhatReadsBackWhole) {
  std::string pattern = "/tmp/pellum_cellset_XXXXXX";
  ASSERT_TRUE(testing::MakeTemporaryFolder(pattern));
  const std::string path = pattern + "/cell";
  struct Case {
    std::string fileText;      // written as the setting
    std::string expectedCell;  // CellText after reading it
    std::string expectedSu = "0.01", expectedExclude = "";
  };
  for (const Case& c : std::vector<Case>{
           // An earlier run's setting, without the su and the excluded lines.
           {"4.759,4.759,12.99,90,90,120|R -3 c:H|0.05\n", "4.759,4.759,12.99,90,90,120"},
           {"4.759,4.759,12.99,90,90,120|R -3 c:H|0.05|0.003|1,0,4/35.15\n",
            "4.759,4.759,12.99,90,90,120", "0.003", "1,0,4/35.15"},
           // As Windows writes it: the line ends CR LF, and the CR is no part of the field.
           {"4.759,4.759,12.99,90,90,120|R -3 c:H|0.05|0.003|1,0,4/35.15\r\n",
            "4.759,4.759,12.99,90,90,120", "0.003", "1,0,4/35.15"},
           {"4.759,4.759,12.99,90,90,120|R -3 c:H|0.05|0.003\n", "5.431,5.431,5.431,90,90,90"},
           {"4.759,4.759,12.99,90,90|R -3 c:H|0.05\n", "5.431,5.431,5.431,90,90,90"},
           {"4,4,4,90,90,90|P m -3 m\n", "5.431,5.431,5.431,90,90,90"},
           {std::string(1100, '1'), "5.431,5.431,5.431,90,90,90"},
       }) {
    std::ofstream(path, std::ios::binary) << c.fileText;
    CellEntries entries;
    ReadCellSetting(path, entries);
    EXPECT_EQ(CellText(entries), c.expectedCell) << c.fileText;
    EXPECT_EQ(entries.lineSu, c.expectedSu) << c.fileText;
    EXPECT_EQ(entries.exclude, c.expectedExclude) << c.fileText;
  }
  // The dialog's default su is pellum-cli's.
  EXPECT_EQ(std::stod(CellEntries{}.lineSu), kDefaultLineSu);
  // A group typed with the separator cannot be kept whole: nothing is written.
  EXPECT_FALSE(WriteCellSetting(path, Entries({"4", "4", "4", "90", "90", "90"}, "P|m", "0.05")));
  EXPECT_FALSE(WriteCellSetting(
      path, Entries({"4", "4", "4", "90", "90", "90"}, "221", "0.05", "0.01", "1,1,1|2,0,0")));
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace pellum
