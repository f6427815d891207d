#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/calibration_operation.h"
#include "app/cell_command.h"
#include "app/cell_setting.h"
#include "app/film_view.h"
#include "app/open_file_settings.h"
#include "app/reference_entries.h"
#include "calib/calibration_coefficients.h"
#include "calib/calibration_point.h"
#include "calib/calibration_reference.h"
#include "calib/entry_texts.h"
#include "calib/fit_model.h"
#include "calib/fit_quality.h"
#include "chart/reference_marks.h"
#include "io/file_stamp.h"
#include "ui/user_texts.h"

namespace pellum {

enum class ChartView { Calibration, Correction, Profile };

// The one record of the program's state, owned by the shell from start-up to exit.
struct AppState {
  // The chart's drawing area in device pixels, from the last resize; 0 until the first.
  int clientWidth = 0;
  int clientHeight = 0;

  // The readings as typed; they survive from one Open to the next.
  EntryTexts entries;
  // The reference the entry dialog calibrates against and the readings typed for each one
  // other than the built-in table; the choice is kept between runs at referenceSettingPath
  // as the last folder is (empty to keep nothing).
  ReferenceEntries reference;
  std::string referenceSettingPath;
  bool referenceSettingFailed = false;

  // The last calibration: its points in reference-table order and the chosen coefficients
  // (all zero until the first fit). pointCount is what the chart and the fit iterate over.
  std::vector<CalibrationPoint> points;
  int pointCount = 0;
  CalibrationCoefficients coefficients;

  // Whether a fit has set the coefficients, and how good it was: the quality panel, Copy
  // Calibration and Save Calibration show the last fit, even after an Open left with every
  // reading at "-1" (which keeps the coefficients).
  // The last calibration whole, as the one calibration of both programs gave it: its
  // points (those its quality was computed from), their lines' names, the rule that chose
  // its model and whether its readings support the quadratic term, the reference the
  // panel, the record and the CIF name (empty for the built-in table) and the lines the
  // calibration chart labels.
  bool calibrated = false;
  CalibrationOutcome calibration;
  // The reference the last calibration was made against, as the finder takes it: Save
  // Peaks As looks for its lines, and the sample's peaks apart, in the film's profile.
  Reference calibrationReference;
  // The profile the last calibration's readings were taken from (From Profile...), or the
  // same profile as the calibration before took them from; empty when they were typed.
  std::string readingsProfile;

  // The rule the next fit follows (Fit Model in the window), kept between runs at
  // modelSettingPath as the last folder is; empty to keep nothing.
  ModelRule modelRule = ModelRule::ChiSquare;
  std::string modelSettingPath;
  bool modelSettingFailed = false;

  // Which chart the window shows: the calibration chart first, the correction chart, or the
  // film's profile.
  // Save Chart As saves the one shown.
  ChartView chartView = ChartView::Calibration;
  // The film's profile and peaks, found once for the profile view and Save Peaks As, with the
  // range the profile view shows.
  FilmView film;

  // The last converted file: full path and name without folders. Empty at start and after
  // a conversion that failed; the open-file dialog starts on inputPath, which is also the
  // profile the entry dialog last took readings from. The title shows inputTitle only when the
  // last calibration converted it.
  std::string inputPath;
  std::string inputTitle;

  // The file the last Open converted, its output and its stamp from just before; empty
  // when that Open converted nothing. Export CIF gives it a block of its own.
  std::string convertedPath;
  std::string convertedOutputPath;
  FileStamp convertedStamp;
  // Rows of the file the last calibration converted that lie outside its range: converted
  // by extrapolation, said in the Info and noted on the correction chart; 0 from each new
  // calibration until it converts a file.
  std::uint64_t rowsOutsideRange = 0;

  OpenFileSettings openFileSettings;

  // Refine Cell's entries, kept between runs at cellSettingPath (empty to keep nothing), and
  // the cell it last refined from the listing the last Open converted; none after an Open.
  CellEntries cellEntries;
  std::string cellSettingPath;
  bool cellSettingFailed = false;
  std::optional<WindowCell> cell;
  // Whether the correction chart shows the cell's lines while there is a cell (View > Cell
  // Residuals).
  bool cellResidualsShown = true;

  // Where every fit writes its report: the current folder.
  std::string reportPath{texts::kReportFileName};
  // The report's full path when the last fit wrote it, empty when it could not: the Info
  // after a conversion and the status bar say where it is.
  std::string reportWrittenPath;

  // The file that keeps the open-file dialog's last folder between runs, in the user's
  // configuration folder; empty to keep nothing (as in tests of the shell alone). Its
  // failure to be written is said once a run.
  std::string folderSettingPath;
  bool folderSettingFailed = false;
};

}  // namespace pellum
