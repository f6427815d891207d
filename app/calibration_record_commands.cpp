#include "app/calibration_record_commands.h"

#include <span>
#include <vector>

#include "app/cell_command.h"
#include "app/suggested_output_path.h"
#include "calib/calibration_summary.h"
#include "refs/reference_readings.h"
#include "ui/user_texts.h"

namespace pellum {

namespace {

// Another reference is named above the calibration, the standard and the radiation on lines
// of their own so that the panel's narrow column keeps each whole; the built-in table never
// was named.
//   "Reference: LaB6 SRM 660c\nRadiation: Cr K-alpha1 (2.289726 Å)\n"
std::string ReferenceLineOf(const AppState& state) {
  const std::vector<std::string> title = ReferenceTitleLines(state.calibration.reference);
  if (title.empty())
    return "";
  return "Reference: " + title[0] + "\nRadiation: " + title[1] + "\n";
}

}  // namespace

std::string PanelSummary(const AppState& state) {
  return state.calibrated
             ? ReferenceLineOf(state) +
                   DescribeCalibrationBriefly(
                       state.coefficients, state.calibration.quality,
                       {state.calibration.rule, state.calibration.quadraticTerm, state.modelRule}) +
                   CellSummary(state)
             : "";
}

std::string CalibrationSummary(const AppState& state) {
  if (!state.calibrated)
    return "";
  // What the panel says of the model, without the rule of a fit still to come.
  const ModelNotes notes{state.calibration.rule, state.calibration.quadraticTerm,
                         state.calibration.rule};
  return ReferenceLineOf(state) +
         DescribeCalibration(state.coefficients, state.calibration.quality, &notes) +
         CellSummary(state) + CellLineTable(state);
}

void SaveCalibration(const AppState& state, Platform& platform) {
  if (!state.calibrated)
    return;
  const std::string suggested = SuggestedFilmPath(state, ".cal", texts::kDefaultCalibrationName);
  const FileFilter filter{std::string(texts::kCalibrationFilter), "*.cal"};
  std::string path;
  if (!platform.ShowSaveFileDialog(texts::kSaveCalibrationTitle, std::span(&filter, 1), suggested,
                                   path))
    return;
  if (WriteCalibrationRecordFile(path, RecordOf(state.calibration))) {
    platform.ShowMessage(std::string(texts::kCalibrationSavedPrefix) + path, texts::kInfoCaption,
                         MessageKind::Information);
  } else {
    platform.ShowMessage(path, texts::kCannotWriteRecord, MessageKind::Error);
  }
}

void CopyCalibration(const AppState& state, Platform& platform) {
  if (!state.calibrated)
    return;
  platform.SetClipboardText(CalibrationSummary(state));
  platform.ShowStatus(texts::kCalibrationCopied);
}

}  // namespace pellum
