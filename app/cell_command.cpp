/*
 * Checks the cell dialog's text entries and builds a refinement request from them, refines the
 * lines of the last converted listing against the current calibration, keeps the result in
 * AppState and formats it for the panel, the clipboard and the correction chart. RefineCellCommand
 * runs the whole path: validate the entries, confirm the listing is unchanged since conversion,
 * refine, store the cell, rewrite the listing's reflection list with indices and keep the entries.
 * CellOfNextListing reuses a kept cell's settings for the next listing opened. CellSummary,
 * CellLineTable and CellLineMarksOf only read a cell.
 */
#include "app/cell_command.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "app/app_state.h"
#include "app/cell_setting.h"
#include "app/listing_cell.h"
#include "app/platform.h"
#include "calib/calibration_summary.h"
#include "calib/fixed_notation.h"
#include "calib/hkl_text.h"
#include "calib/shortest_text.h"
#include "convert/input_dispatch.h"
#include "convert/listing_converter.h"
#include "io/file_stamp.h"
#include "refs/radiation.h"
#include "ui/user_texts.h"

namespace pellum {
namespace {

bool PositiveNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [after, e] = std::from_chars(text.data(), end, value);
  return e == std::errc() && after == end && std::isfinite(value) && value > 0.0;
}

// The request the entries make, without its lines, and the lines' su; false with why in
// error.
bool RequestOf(const CellEntries& entries, double wavelength, CellRequest& request, double& lineSu,
               std::string& error) {
  // The checks stop at the first failure, so the message names only the first problem found.
  if (!ReadCellText(CellText(entries), request.trial)) {
    error = texts::kCellNotSixNumbers;
    return false;
  }
  if (!FindCellSpaceGroup(entries.spaceGroup, request.group, error))
    return false;
  const std::string shape =
      ShapeProblem(request.group.shape, request.group.uniqueAxis, request.trial);
  if (!shape.empty()) {
    error =
        "The cell does not have the shape of " + request.group.name + ": it needs " + shape + ".";
    return false;
  }
  if (!PositiveNumber(entries.tolerance, request.tolerance)) {
    error = texts::kCellToleranceNotNumber;
    return false;
  }
  // As pellum-cli's --line-su takes it.
  if (!PositiveNumber(entries.lineSu, lineSu) || lineSu > 5.0) {
    error = texts::kCellLineSuNotNumber;
    return false;
  }
  // An empty or all-space entry means no lines are left out and is not parsed.
  if (entries.exclude.find_first_not_of(' ') != std::string::npos &&
      !ReadExcludedLines(entries.exclude, request)) {
    error = texts::kCellExcludeNotLines;
    return false;
  }
  // The wavelength is set only once every entry has passed.
  request.wavelength = wavelength;
  return true;
}

// "5.43102(3)"; a fixed parameter (esd 0) as it stands, one without an esd with "(-)".
std::string WithEsd(double value, double esd) {
  // A NaN esd means none exists; a zero or negative esd prints the bare value, so 90 with esd 0
  // gives "90".
  if (std::isnan(esd))
    return ShortestText(value) + "(-)";
  return esd > 0.0 ? ValueWithSu(value, esd) : ShortestText(value);
}

// A figure of merit to four significant digits: "152.3", "1.883e+07", "0.0101".
std::string Figure(double value) {
  if (std::isnan(value))
    return "-";
  // General format with four significant digits: 152.3456 gives "152.3"; the buffer is trimmed to
  // the characters written.
  std::string text(32, '\0');
  const auto r =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 4);
  text.resize(static_cast<std::size_t>(r.ptr - text.data()));
  return text;
}

std::string FormatFixed(double value, int decimals) {
  std::string text;
  AppendFixed(text, value, decimals);
  return text;
}

std::string HklOf(const Hkl& hkl) {
  return HklText(hkl.h, hkl.k, hkl.l);
}

// The lines are measured at the reference's wavelength: Cu K-alpha1 for the built-in table.
double WavelengthOf(const AppState& state) {
  // Any wavelength not above zero falls back to the default radiation's.
  return state.calibration.reference.wavelength > 0.0
             ? state.calibration.reference.wavelength
             : FindRadiation(kDefaultRadiation)->wavelength;
}

WindowCell CellOf(const std::string& path, const CellRequest& request, double lineSu,
                  const RefinedCell& refined) {
  WindowCell cell;
  cell.listingPath = path;
  cell.group = request.group;
  cell.refined = refined;
  cell.cif = CifCellOf(refined, request.group);
  cell.request = request;
  // The kept request holds only the settings reused for a later listing: this listing's lines are
  // dropped and it points at no calibration.
  cell.request.lines.clear();
  cell.request.calibration = nullptr;
  cell.lineSu = lineSu;
  return cell;
}

// Passes every message on but the converter's "Info", whose path the panel shows instead.
class PanelNamesOutput : public MessageSink {
 public:
  explicit PanelNamesOutput(MessageSink& messages) : messages_(messages) {}
  // Only Information messages under the info caption are dropped; warnings, errors and other
  // captions pass through.
  void ShowMessage(std::string_view text, std::string_view caption, MessageKind kind) override {
    if (kind != MessageKind::Information || caption != texts::kInfoCaption)
      messages_.ShowMessage(text, caption, kind);
  }

 private:
  MessageSink& messages_;
};

}  // namespace

void RefineCellCommand(AppState& state, Platform& platform) {
  if (!state.calibrated)
    return;
  const std::string path = state.convertedPath;
  // A profile has no peak lines to refine, so only a converted listing is accepted.
  if (path.empty() || IsProfilePath(path)) {
    platform.ShowMessage(texts::kCellNeedsListing, texts::kNoCellCaption, MessageKind::Error);
    return;
  }
  if (!platform.ShowCellDialog(state.cellEntries))
    return;
  CellRequest request;
  double lineSu = kDefaultLineSu;
  std::string error;
  if (!RequestOf(state.cellEntries, WavelengthOf(state), request, lineSu, error)) {
    platform.ShowMessage(error, texts::kNoCellCaption, MessageKind::Error);
    return;
  }
  // The cell belongs to the lines the listing's output and CIF block hold.
  if (!(StampOf(path) == state.convertedStamp)) {
    platform.ShowMessage(path, texts::kInputChangedSinceConversion, MessageKind::Error);
    return;
  }
  RefinedCell refined;
  if (!RefineListingLines(path, request, lineSu, state.coefficients, state.calibration.quality,
                          refined, error)) {
    platform.ShowMessage(path + ": " + error, texts::kNoCellCaption, MessageKind::Error);
    return;
  }
  // The cell is stored before the rewrite, because the conversion reads its indices from
  // state.cell.
  state.cell = CellOf(path, request, lineSu, refined);
  // The listing's own reflection list, written again with the indices: the same rows of the
  // same calibration, replaced only when complete; a failure is said with its path.
  PanelNamesOutput messages(platform);
  // Only a return of 1 counts as a complete rewrite; otherwise indexedListPath stays empty and the
  // panel names no list.
  if (ConvertListingFile(path, state.coefficients, messages, nullptr, &state.cell->cif.indices) ==
      1)
    state.cell->indexedListPath = state.convertedOutputPath;
  // A failed save of the entries warns once a run, and the refined cell stays applied.
  if (!WriteCellSetting(state.cellSettingPath, state.cellEntries) && !state.cellSettingFailed) {
    state.cellSettingFailed = true;
    platform.ShowMessage(state.cellSettingPath, texts::kCannotKeepCell, MessageKind::Warning);
  }
  // Called last, so the panel and chart see both the cell and the list path.
  platform.CalibrationChanged();
}

std::optional<WindowCell> CellOfNextListing(const WindowCell& kept, const AppState& state,
                                            const std::string& path, Platform& platform) {
  const InputFormat* format = FormatOfPath(path);
  // A file of no known format or a profile gives no cell and no message.
  if (format == nullptr || format->holds != InputHolds::PeakListing)
    return std::nullopt;
  CellRequest request = kept.request;
  // Refinement starts from the kept refined cell, not the typed trial, at the current
  // calibration's wavelength.
  request.trial = kept.refined.cell;
  request.wavelength = WavelengthOf(state);
  RefinedCell refined;
  std::string error;
  if (!RefineListingLines(path, request, kept.lineSu, state.coefficients, state.calibration.quality,
                          refined, error)) {
    // A warning here, unlike RefineCellCommand's error.
    platform.ShowMessage(path + ": " + error, texts::kNoCellCaption, MessageKind::Warning);
    return std::nullopt;
  }
  return CellOf(path, request, kept.lineSu, refined);
}

std::string CellSummary(const AppState& state) {
  if (!state.cell)
    return "";
  const WindowCell& cell = *state.cell;
  const RefinedCell& r = cell.refined;
  std::string text = "\nCell of " + std::filesystem::path(cell.listingPath).filename().string() +
                     ", " + cell.group.name + " (" + std::to_string(cell.group.number) + ")\n";
  // The first three parameters are lengths in Å, the last three angles in degrees.
  for (std::size_t i = 0; i < 6; ++i)
    text += std::string(kCellParameterNames[i]) + " = " + WithEsd(r.cell.p[i], r.esd[i]) +
            (i < 3 ? " Å\n" : "°\n");
  text += "V = " + WithEsd(r.volume, r.volumeEsd) + " Å³\n";
  text += "M(" + std::to_string(r.m20.n) + ") = " + Figure(r.m20.value) + ", F(" +
          std::to_string(r.fn.n) + ") = " + Figure(r.fn.value) + " (" +
          Figure(r.fn.meanDifference) + "°, " + std::to_string(r.fn.possible) + ")\n";
  // Each line counts under one indexing kind; outliers count only when not excluded, named by
  // their nearest hkl, e.g. "2 outliers (3 1 1, 4 2 2)".
  int indexed = 0, unindexed = 0, ambiguous = 0, outliers = 0;
  std::string outlierHkls;
  for (const RefinedLine& line : r.lines) {
    indexed += line.assignment.kind == LineIndexing::Indexed;
    unindexed += line.assignment.kind == LineIndexing::Unindexed;
    ambiguous += line.assignment.kind == LineIndexing::Ambiguous;
    if (line.outlier && !line.excluded) {
      ++outliers;
      outlierHkls += (outlierHkls.empty() ? "" : ", ") + HklOf(line.assignment.nearest.hkl);
    }
  }
  text += "Lines: " + std::to_string(indexed) + " indexed, " + std::to_string(unindexed) +
          " unindexed, " + std::to_string(ambiguous) + " ambiguous, " + std::to_string(outliers) +
          (outliers == 1 ? " outlier" : " outliers");
  if (!outlierHkls.empty())
    text += " (" + outlierHkls + ")";
  text += '\n';
  // With usedCount 2 and freeCount 2 the scatter cannot give an esd.
  if (r.usedCount <= r.freeCount)
    text += "No esd from the scatter: as many lines as free parameters.\n";
  if (!state.calibration.quality.uncertaintiesDefined)
    text += "No esd from the calibration: its covariance is not defined.\n";
  if (!cell.indexedListPath.empty())
    text += std::string(texts::kIndexedListSavedPrefix) + cell.indexedListPath + '\n';
  return text;
}

std::vector<CellLineMark> CellLineMarksOf(const WindowCell& cell) {
  std::vector<CellLineMark> marks;
  for (const RefinedLine& line : cell.refined.lines)
    if (line.assignment.kind == LineIndexing::Indexed && std::isfinite(line.twoThetaCalc))
      marks.push_back(
          {line.observed.experimental, line.twoThetaCalc, line.outlier && !line.excluded});
  return marks;
}

std::string CellLineTable(const AppState& state) {
  if (!state.cell)
    return "";
  std::string text = "\nh k l  2θ obs  2θ calc  obs - calc  studentized\n";
  for (const RefinedLine& line : state.cell->refined.lines) {
    const LineAssignment& a = line.assignment;
    // Unindexed and ambiguous rows show only the observed two-theta; ambiguous ones list both
    // candidate hkls joined by '|'.
    if (a.kind == LineIndexing::Unindexed) {
      text += "- - -  " + FormatFixed(line.observed.twoTheta, 4) + "  unindexed\n";
      continue;
    }
    if (a.kind == LineIndexing::Ambiguous) {
      text += HklOf(a.nearest.hkl) + '|' + HklOf(a.second.hkl) + "  " +
              FormatFixed(line.observed.twoTheta, 4) + "  ambiguous\n";
      continue;
    }
    text += HklOf(a.nearest.hkl) + "  " + FormatFixed(line.observed.twoTheta, 4) + "  " +
            FormatFixed(line.twoThetaCalc, 4) + "  " + FormatFixed(line.difference, 4) + "  " +
            (std::isnan(line.studentized) ? std::string("-") : FormatFixed(line.studentized, 2));
    // Excluded is checked first, so a line both excluded and an outlier reads "excluded".
    if (line.excluded)
      text += "  excluded";
    else if (line.outlier)
      text += "  outlier";
    text += '\n';
  }
  return text;
}

}  // namespace pellum
