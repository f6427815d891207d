#include "app/calibration_command.h"

#include <filesystem>

#include "app/calibration_operation.h"
#include "app/reference_setting.h"
#include "calib/fit_report.h"
#include "ui/user_texts.h"

namespace pellum {
namespace {

// The report's full path, as the user is shown it: the current folder's "fitdata.txt".
std::string ShownPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path shown = std::filesystem::absolute(path, error);
  return error ? path : shown.string();
}

void WriteReport(const FitResult& result, AppState& state, Platform& platform,
                 std::ostream& console) {
  const std::string shown = ShownPath(state.reportPath);
  if (WriteFitReport(result, state.reportPath, console) == 0) {
    state.reportWrittenPath = shown;
    platform.ShowStatus(std::string(texts::kReportSavedPrefix) + shown);
    return;
  }
  // The calibration goes on without its report, but the user is told where it is not.
  state.reportWrittenPath.clear();
  platform.ShowStatus(std::string(texts::kCannotWriteReport) + " " + shown);
  platform.ShowMessage(shown, texts::kCannotWriteReport, MessageKind::Warning);
}

// The dialog's reference and its readings as the calibration takes them: the built-in
// table's six fields, or one field per line of another reference. False, the reason said,
// when the reference cannot be had.
bool ReadDialog(AppState& state, Platform& platform, Reference& reference,
                CalibrationRequest& request) {
  std::string error;
  if (!ChooseReference(RequestOf(state.reference), reference, error)) {
    platform.ShowMessage(error, texts::kWarningCaption, MessageKind::Warning);
    return false;
  }
  request.readings = state.reference.IsDefault()
                         ? state.entries.SlotTexts()
                         : state.reference.ReadingsOf(reference.lines.size());
  request.rule = state.modelRule;
  return true;
}

// The calibration, with the far readings asked about: "Use anyway" fits them, "Edit"
// refuses them (the dialog comes back).
CalibrationOutcome CalibrateAsking(const Reference& reference, CalibrationRequest& request,
                                   Platform& platform) {
  CalibrationOutcome outcome = Calibrate(reference, request);
  if (outcome.verdict != CalibrationVerdict::FarReadings)
    return outcome;
  if (!platform.AskQuestion(outcome.why, texts::kCheckReadingsCaption, texts::kUseAnyway,
                            texts::kEdit)) {
    outcome.why.clear();
    outcome.verdict = CalibrationVerdict::Refused;
    return outcome;
  }
  request.useFarReadings = true;
  return Calibrate(reference, request);
}

void Keep(CalibrationOutcome& outcome, const Reference& reference, const std::string& profile,
          AppState& state) {
  state.calibrationReference = reference;
  state.readingsProfile = profile;
  state.points = outcome.points;
  state.pointCount = static_cast<int>(outcome.points.size());
  state.coefficients = outcome.coefficients;
  state.calibrated = true;
  state.calibration = std::move(outcome);
  // Rows converted outside the range belong to the calibration that converted them.
  state.rowsOutsideRange = 0;
}

// A new choice of reference is kept for the next run; a setting that cannot be written is
// said once a run, as the program works as well without it.
void KeepReferenceChoice(AppState& state, Platform& platform, const std::string& before) {
  if (state.reference.Key() == before)
    return;
  if (!WriteReferenceSetting(state.referenceSettingPath, state.reference) &&
      !state.referenceSettingFailed) {
    state.referenceSettingFailed = true;
    platform.ShowMessage(state.referenceSettingPath, texts::kCannotKeepReference,
                         MessageKind::Warning);
  }
}

}  // namespace

int RunCalibrationCommand(AppState& state, Platform& platform, std::ostream& console) {
  // The profile the readings come from: one the dialog took them from, or the one the last
  // calibration's came from when the dialog starts there still.
  std::string profile =
      state.inputPath == state.readingsProfile ? state.readingsProfile : std::string();
  while (true) {
    const std::string chosenBefore = state.reference.Key();
    const std::string pathBefore = state.inputPath;
    platform.ShowEntryDialog(state.entries, state.reference, state.inputPath);
    if (state.inputPath != pathBefore)
      profile = state.inputPath;
    KeepReferenceChoice(state, platform, chosenBefore);
    Reference reference;
    CalibrationRequest request;
    if (!ReadDialog(state, platform, reference, request))
      continue;
    CalibrationOutcome outcome = CalibrateAsking(reference, request, platform);
    if (outcome.verdict == CalibrationVerdict::Refused) {
      // Refused before anything is written or changed: the last calibration stays whole.
      if (!outcome.why.empty())
        platform.ShowMessage(outcome.why, texts::kWarningCaption, MessageKind::Warning);
      continue;
    }
    if (outcome.verdict == CalibrationVerdict::NothingRead) {
      // Every reading "-1": the user leaves without calibrating; the coefficients stay.
      state.points.clear();
      state.pointCount = 0;
      return 0;
    }
    const FitResult result = outcome.result;
    Keep(outcome, reference, profile, state);
    // The chart, the panel and the commands show the new calibration from here on, through
    // the report's warning and the file dialog that follow.
    platform.CalibrationChanged();
    // The report is written before the file dialog, so it exists even when the user then
    // cancels it.
    WriteReport(result, state, platform, console);
    return state.pointCount;
  }
}

}  // namespace pellum
