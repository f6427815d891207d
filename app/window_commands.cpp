/*
 * Handles the main window's events against the application state. Creation loads the remembered
 * settings, resize records the client size, and paint draws one of three charts. Commands go to
 * their handlers, which reach the user through Platform. HandlePaint only reads the state, so
 * SaveChart can draw the same chart into a picture. Commands change the state and then ask for a
 * repaint rather than painting themselves. HandleCreate loads the model rule, reference, cell
 * entries and starting folder that later commands read.
 */
#include "app/window_commands.h"

#include <span>

#include "app/calibration_command.h"
#include "app/calibration_record_commands.h"
#include "app/cell_command.h"
#include "app/cell_setting.h"
#include "app/cif_export_command.h"
#include "app/input_file_step.h"
#include "app/model_setting.h"
#include "app/reference_setting.h"
#include "app/remembered_folder.h"
#include "app/save_chart_command.h"
#include "app/save_peaks_command.h"
#include "chart/calibration_chart.h"
#include "chart/correction_chart.h"
#include "chart/profile_chart.h"
#include "refs/reference_readings.h"
#include "ui/user_texts.h"

namespace pellum {

// An empty title falls back to the untitled text, giving, for example, "Pellum - film.pid".
std::string MainTitleText(std::string_view title) {
  std::string text(texts::kProgramName);
  text += " - ";
  text += title.empty() ? texts::kUntitled : title;
  return text;
}

void SetMainTitle(Platform& platform, std::string_view title) {
  platform.SetWindowTitle(MainTitleText(title));
}

namespace {

// The rule applies from the next calibration; the one shown keeps the rule that chose it.
void ChooseModel(AppState& state, Platform& platform, ModelRule rule) {
  if (rule == state.modelRule)
    return;
  state.modelRule = rule;
  // The rule applies for this session even if it cannot be written. Once a write has failed, the
  // flag keeps later failures from being warned about again.
  if (!WriteModelSetting(state.modelSettingPath, rule) && !state.modelSettingFailed) {
    state.modelSettingFailed = true;
    platform.ShowMessage(state.modelSettingPath, texts::kCannotKeepModel, MessageKind::Warning);
  }
}

// The profile view's zoom and pan, while it shows a profile.
void MoveProfile(AppState& state, Platform& platform, MenuCommand command) {
  // Zoom and pan act only on a current profile view; otherwise nothing changes and no repaint is
  // asked for.
  if (state.chartView != ChartView::Profile || !FilmViewIsCurrent(state))
    return;
  // HandleCommand sends only the five profile commands here, so the last branch stands for
  // ProfileWhole.
  const ProfileMove move = command == MenuCommand::ProfileZoomIn     ? ProfileMove::ZoomIn
                           : command == MenuCommand::ProfileZoomOut  ? ProfileMove::ZoomOut
                           : command == MenuCommand::ProfilePanLeft  ? ProfileMove::PanLeft
                           : command == MenuCommand::ProfilePanRight ? ProfileMove::PanRight
                                                                     : ProfileMove::Whole;
  MoveProfileView(state.film, state.coefficients, move);
  platform.InvalidateChart();
}

}  // namespace

void HandleCreate(AppState& state, Platform& platform) {
  InitOpenFileSettings(state.openFileSettings);
  state.openFileSettings.initialFolder = ReadRememberedFolder(state.folderSettingPath);
  state.modelRule = ReadModelSetting(state.modelSettingPath);
  ReadReferenceSetting(state.referenceSettingPath, state.reference);
  ReadCellSetting(state.cellSettingPath, state.cellEntries);
  SetMainTitle(platform, state.inputTitle);
}

void HandleResize(AppState& state, int clientWidth, int clientHeight) {
  state.clientWidth = clientWidth;
  state.clientHeight = clientHeight;
}

void HandlePaint(const AppState& state, Canvas& canvas, std::ostream& trace) {
  if (state.chartView == ChartView::Profile) {
    // A profile found for an earlier calibration or film is not this one's.
    PaintProfileChart(canvas, state.clientWidth, state.clientHeight,
                      FilmViewIsCurrent(state) ? ProfileChartDataOf(state.film, state.coefficients)
                                               : ProfileChartData{});
    return;
  }
  // The title lines come from the reference the shown calibration was made with, which may differ
  // from the reference now chosen.
  const std::vector<std::string> title = ReferenceTitleLines(state.calibration.reference);
  if (state.chartView == ChartView::Correction) {
    const std::vector<CellLineMark> cellLines = state.cell && state.cellResidualsShown
                                                    ? CellLineMarksOf(*state.cell)
                                                    : std::vector<CellLineMark>();
    PaintCorrectionChart(
        canvas, state.clientWidth, state.clientHeight,
        {state.calibrated ? std::span<const CalibrationPoint>(state.calibration.points)
                          : std::span<const CalibrationPoint>(),
         state.coefficients, state.calibrated ? &state.calibration.quality : nullptr,
         state.rowsOutsideRange, state.calibration.hkls, title, cellLines});
    return;
  }
  // Draws the first pointCount entries of state.points, so pointCount must not exceed
  // points.size().
  const std::span<const CalibrationPoint> points(state.points.data(),
                                                 static_cast<std::size_t>(state.pointCount));
  if (state.calibration.marks.empty()) {
    PaintCalibrationChart(canvas, state.clientWidth, state.clientHeight, points, state.coefficients,
                          trace);
    return;
  }
  // Another reference's lines label the axis, as pellum-cli draws them.
  PaintCalibrationChart(canvas, state.clientWidth, state.clientHeight, points, state.coefficients,
                        state.calibration.marks, title, trace);
}

void HandleCommand(AppState& state, Platform& platform, MenuCommand command,
                   std::ostream& console) {
  // Holds the cell taken out of the state for the length of this Open, so the new listing can be
  // indexed against it.
  std::optional<WindowCell> kept;
  switch (command) {
    case MenuCommand::About:
      platform.ShowAboutBox();
      break;
    case MenuCommand::Open:
      // Export CIF holds what this Open converts, and nothing from an earlier one.
      state.convertedPath.clear();
      state.convertedOutputPath.clear();
      // The cell belongs to the listing it was refined from; the listing this Open converts
      // is indexed against it and gets its own.
      kept = std::move(state.cell);
      // A moved-from optional still holds a value, so reset is needed to leave state.cell empty.
      state.cell.reset();
      // Only a result of 1 or more goes on to the input file and the title. Otherwise the command
      // ends with the converted paths and the cell already cleared.
      if (RunCalibrationCommand(state, platform, console) >= 1) {
        // The title names the file this calibration converted: none after a cancelled
        // dialog or a failure, though the next dialog still starts on the last file.
        const bool converted = RunInputFileStep(state, platform, kept ? &*kept : nullptr) ==
                               InputFileOutcome::Converted;
        SetMainTitle(platform, converted ? state.inputTitle : std::string_view());
        // The profile shown follows the new calibration and the film it converted.
        if (state.chartView == ChartView::Profile)
          ShowProfileView(state, platform);
      }
      break;
    case MenuCommand::SaveCalibration:
      SaveCalibration(state, platform);
      break;
    case MenuCommand::CopyCalibration:
      CopyCalibration(state, platform);
      break;
    case MenuCommand::SaveChart:
      SaveChart(state, platform);
      break;
    case MenuCommand::ExportCif:
      ExportCif(state, platform);
      break;
    case MenuCommand::RefineCell:
      RefineCellCommand(state, platform);
      break;
    case MenuCommand::SavePeaks:
      SavePeaks(state, platform);
      break;
    case MenuCommand::ShowProfileChart:
      ShowProfileView(state, platform);
      break;
    case MenuCommand::ProfileZoomIn:
    case MenuCommand::ProfileZoomOut:
    case MenuCommand::ProfilePanLeft:
    case MenuCommand::ProfilePanRight:
    case MenuCommand::ProfileWhole:
      MoveProfile(state, platform, command);
      break;
    case MenuCommand::Exit:
      platform.CloseMainWindow();
      break;
    // Turning residuals on also switches to the correction chart, where they are drawn; turning
    // them off keeps the current view.
    case MenuCommand::ShowCellResiduals:
      if (!state.cell)
        break;
      state.cellResidualsShown = !state.cellResidualsShown;
      if (state.cellResidualsShown)
        state.chartView = ChartView::Correction;
      platform.InvalidateChart();
      break;
    case MenuCommand::ShowCalibrationChart:
    case MenuCommand::ShowCorrectionChart:
      state.chartView = command == MenuCommand::ShowCorrectionChart ? ChartView::Correction
                                                                    : ChartView::Calibration;
      platform.InvalidateChart();
      break;
    case MenuCommand::ModelChiSquare:
    case MenuCommand::ModelLine:
    case MenuCommand::ModelQuadratic:
    case MenuCommand::ModelSignificant:
      ChooseModel(state, platform, ModelRuleOf(command));
      break;
    default:
      break;
  }
}

// ChiSquare, and any value outside the four named ones, falls through to ModelChiSquare.
MenuCommand ModelCommandOf(ModelRule rule) {
  switch (rule) {
    case ModelRule::Line:
      return MenuCommand::ModelLine;
    case ModelRule::Quadratic:
      return MenuCommand::ModelQuadratic;
    case ModelRule::Significant:
      return MenuCommand::ModelSignificant;
    case ModelRule::ChiSquare:
      break;
  }
  return MenuCommand::ModelChiSquare;
}

// Any command other than the three named ones gives ChiSquare, so the result is meaningful only
// for model commands.
ModelRule ModelRuleOf(MenuCommand command) {
  switch (command) {
    case MenuCommand::ModelLine:
      return ModelRule::Line;
    case MenuCommand::ModelQuadratic:
      return ModelRule::Quadratic;
    case MenuCommand::ModelSignificant:
      return ModelRule::Significant;
    default:
      return ModelRule::ChiSquare;
  }
}

// Releases the points' memory and zeroes pointCount with them, so a later paint never reads past
// the emptied vector.
void HandleDestroy(AppState& state) {
  state.points.clear();
  state.points.shrink_to_fit();
  state.pointCount = 0;
}

}  // namespace pellum
