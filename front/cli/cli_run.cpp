#include "front/cli/cli_run.h"

#include <vector>

#include "calib/calibration_record.h"
#include "calib/fit_report.h"
#include "convert/cif_export.h"
#include "convert/input_dispatch.h"
#include "front/cli/chart_output.h"
#include "front/cli/cli_calibration.h"
#include "front/cli/console_messages.h"
#include "front/cli/find_lines.h"
#include "front/cli/find_peaks.h"
#include "front/cli/list_lines.h"
#include "front/cli/refine_cell.h"
#include "front/cli/run_plan.h"
#include "refs/radiation.h"
#include "refs/reference_readings.h"
#include "ui/user_texts.h"

namespace pellum::cli {
namespace {

void SayLines(std::ostream& err, const std::string& path, std::uint64_t count, const char* what) {
  err << path << ": " << count << (count == 1 ? " line " : " lines ") << what << '\n';
}

// Why an input gave nothing where its converter said nothing: a name neither converter
// takes, or a file that is not there to be read. Empty when the converter said why itself.
std::string_view WhyNotConverted(const InputPlan& input) {
  if (input.outputPath.empty() && ConvertedOutputPath(input.inputPath).empty())
    return texts::kNotListingOrProfile;
  return WhyNotAFile(input.inputPath);
}

// The sample's cell, refined from each listing converted: the request the cell options make,
// and whether a listing's lines did not give one.
struct ListingCells {
  CellRequest request;
  double lineSu = kDefaultLineSu;
  bool refused = false;
};

// Converts the file; with a cell, a listing's rows carry the indices of its refined lines.
// The cell, when one was refined, is kept for the listing's CIF block.
int ConvertWithCell(const std::string& path, const CalibrationCoefficients& c,
                    const FitQuality& quality, ListingCells* cells, MessageSink& messages,
                    ConversionStats& stats, const ProfileChoice& choice,
                    std::optional<CifCell>& cell, std::ostream& out, std::ostream& err) {
  if (cells == nullptr || IsProfilePath(path))
    return ConvertInputFile(path, c, messages, &stats, choice);
  CifCell refined;
  if (!RefineListingCell(path, cells->request, cells->lineSu, c, quality, refined, out, err)) {
    cells->refused = true;  // said; the listing is converted as without a cell
    return ConvertInputFile(path, c, messages, &stats);
  }
  const int converted = ConvertListingFile(path, c, messages, &stats, &refined.indices);
  cell = std::move(refined);
  return converted;
}

// Which scan of an instrument's file was converted, of how many, and the radiation it
// states; nothing for a .txt or a .pid, whose lines are read as they stand.
void SayWhatWasRead(const std::string& path, const ProfileChoice& choice, std::ostream& err) {
  std::string rows;
  std::string why;
  ProfileStatement stated;
  if (ReadProfileRows(path, choice, rows, why, &stated) && !stated.text.empty())
    err << "pellum-cli: " << path << ": " << stated.text << '\n';
}

// Converts every input that may be; each one converted is added to converted, for the CIF.
// A profile of a file holding several scans gives scan choice.block.
bool ConvertFiles(const std::vector<InputPlan>& inputs, const CalibrationCoefficients& c,
                  const FitQuality& quality, ListingCells* cells, const ProfileChoice& choice,
                  std::vector<CifSource>& converted, std::uint64_t& rowsOutside, std::ostream& out,
                  std::ostream& err) {
  ConsoleMessages messages(out, err);
  bool allConverted = true;
  for (const InputPlan& input : inputs) {
    const std::string& path = input.inputPath;
    if (!input.refusal.empty()) {
      messages.ShowMessage(input.outputPath, input.refusal, MessageKind::Error);
      allConverted = false;
      continue;
    }
    ConversionStats stats;
    stats.rangeLow = quality.rangeLow;
    stats.rangeHigh = quality.rangeHigh;
    const FileStamp stamp = StampOf(path);
    std::optional<CifCell> cell;
    if (ConvertWithCell(path, c, quality, cells, messages, stats, choice, cell, out, err) == 0) {
      messages.ShowMessage(PathSaying(path, WhyNotConverted(input)), texts::kCannotOpenFile,
                           MessageKind::Error);
      allConverted = false;
      continue;  // what a failed conversion counted is no output's, and its failure says why
    }
    converted.push_back({path, input.outputPath, stamp, std::move(cell), choice});
    SayWhatWasRead(path, choice, err);
    if (stats.skippedLines > 0)
      SayLines(err, path, stats.skippedLines,
               "skipped (empty, or fewer fields than a data line needs)");
    rowsOutside += stats.rowsOutsideRange;
    if (stats.rowsOutsideRange > 0)
      SayLines(err, path, stats.rowsOutsideRange,
               "outside the calibrated range, converted by extrapolation");
  }
  return allConverted;
}

// The sample's peaks of --peaks, calibrated, with the rows outside the calibrated range
// counted as a converted file's are.
bool WritePeaks(const CliOptions& options, const Reference& reference,
                const CalibrationCoefficients& c, const FitQuality& quality, ListingCells* cells,
                std::vector<CifSource>& converted, std::uint64_t& rowsOutside,
                MessageSink& messages, std::ostream& out, std::ostream& err) {
  ConversionStats stats;
  stats.rangeLow = quality.rangeLow;
  stats.rangeHigh = quality.rangeHigh;
  PeaksCell cell{cells != nullptr ? &cells->request : nullptr, &quality};
  const std::string& profile = *options.peaksProfile;
  const FileStamp stamp = StampOf(profile);
  std::string listing;
  const bool written =
      WriteCalibratedPeaks(options, reference, c, stats, cell, listing, messages, out, err);
  if (cell.refused)
    cells->refused = true;  // said; the list is written without indices
  if (!written)
    return false;
  // The list has its CIF block as a converted listing has, each peak with its su.
  CifSource source{profile, PeaksListPath(profile), stamp, std::move(cell.refined)};
  source.peakListing = std::move(listing);
  converted.push_back(std::move(source));
  rowsOutside += stats.rowsOutsideRange;
  if (stats.rowsOutsideRange > 0)
    SayLines(err, PeaksListPath(*options.peaksProfile), stats.rowsOutsideRange,
             "outside the calibrated range, converted by extrapolation");
  return true;
}

// Draws one chart file; a failure is said with its path.
bool DrawChartFile(const ChartRequest& request, MessageSink& messages, std::ostream& err) {
  std::string error;
  if (RenderChartFile(request, error))
    return true;
  if (error != request.path)
    err << "pellum-cli: " << error << '\n';
  messages.ShowMessage(request.path, texts::kCannotWriteChart, MessageKind::Error);
  return false;
}

}  // namespace

int RunCalibration(const CliOptions& options, std::ostream& out, std::ostream& err) {
  if (options.findSiliconProfile || options.findLinesProfile)
    return RunFindLines(options, out, err);
  if (options.findPeaksProfile)
    return RunFindPeaks(options, out, err);
  if (options.listLines)
    return RunListLines(options, out, err);
  if (options.refineCellList)
    return RunRefineCell(options, out, err);
  Reference reference;
  std::string error;
  if (!ChooseReferenceForReadings(options, reference, error)) {
    err << "pellum-cli: " << error << '\n';
    return kExitRefused;
  }
  // Everything the command would write is checked against everything it reads first.
  const RunPlan plan = PlanRun(options);
  if (!plan.usageError.empty()) {
    err << "pellum-cli: " << plan.usageError << '\n';
    return kExitRefused;
  }
  // The cell's options, and that every file has lines to refine it from, before anything.
  ListingCells cells;
  if (options.cell) {
    for (const InputPlan& input : plan.inputs)
      if (IsProfilePath(input.inputPath)) {
        err << "pellum-cli: --cell refines the lines of listings (.pid); a profile's lines are "
               "not found: "
            << input.inputPath << '\n';
        return kExitRefused;
      }
    if (!CellRequestOf(options, 1.0, cells.request, error)) {
      err << "pellum-cli: " << error << '\n';
      return kExitRefused;
    }
    cells.lineSu = options.lineSu.value_or(kDefaultLineSu);
  }
  // Found readings are the texts a user would type: from here on the road is --two-theta's.
  CliOptions readings = options;
  if (options.twoThetaFromProfile) {
    std::string list;
    if (!ReadingsFromProfile(options, reference, out, err, list))
      return kExitRefused;
    readings.twoThetaList = list;
  }
  RunCalibrationData data;
  if (!ObtainCalibration(readings, reference, data, err))
    return kExitRefused;

  // The lines are measured at the reference's wavelength: Cu K-alpha1 for the built-in table.
  cells.request.wavelength = data.reference.wavelength > 0.0
                                 ? data.reference.wavelength
                                 : FindRadiation(kDefaultRadiation)->wavelength;

  ConsoleMessages messages(out, err);
  bool allWritten = true;
  if (data.fitted) {
    // A calibration without its report still converts the files, but the run is not done.
    allWritten = WriteFitReport(data.result, options.reportPath, err) == 0;
    if (!allWritten)
      messages.ShowMessage(options.reportPath, texts::kCannotWriteReport, MessageKind::Warning);
  }
  PrintCalibration(data, out);
  if (options.calibrationOutPath &&
      !WriteCalibrationRecordFile(*options.calibrationOutPath, RecordOf(data))) {
    messages.ShowMessage(*options.calibrationOutPath, texts::kCannotWriteRecord,
                         MessageKind::Error);
    allWritten = false;
  }

  const CalibrationCoefficients& coefficients = data.coefficients;
  std::ostream nowhere(nullptr);
  std::ostream& trace = options.trace ? out : nowhere;
  const std::vector<ReferenceMark>& marks = data.marks;
  const std::vector<std::string> title = ReferenceTitleLines(data.reference);
  if (options.chartPath) {
    ChartRequest request{*options.chartPath, options.chartWidth, options.chartHeight,
                         data.points,        coefficients,       &trace};
    request.referenceMarks = marks;
    request.referenceTitle = title;
    if (!DrawChartFile(request, messages, err))
      allWritten = false;
  } else if (options.trace) {
    TraceChart(options.chartWidth, options.chartHeight, data.points, coefficients, marks, trace);
  }

  std::vector<CifSource> converted;
  std::uint64_t rowsOutside = 0;
  bool allConverted =
      ConvertFiles(plan.inputs, coefficients, data.quality, options.cell ? &cells : nullptr,
                   ProfileChoice{options.block}, converted, rowsOutside, out, err);
  if (options.peaksProfile &&
      !WritePeaks(options, reference, coefficients, data.quality, options.cell ? &cells : nullptr,
                  converted, rowsOutside, messages, out, err))
    allConverted = false;
  // Drawn after the conversions: it notes the rows they converted by extrapolation.
  if (options.correctionChartPath) {
    ChartRequest request{*options.correctionChartPath,
                         options.chartWidth,
                         options.chartHeight,
                         data.points,
                         coefficients,
                         &trace};
    request.correction = true;
    request.quality = &data.quality;
    request.rowsOutsideRange = rowsOutside;
    request.hklTexts = data.hkls;
    request.referenceTitle = title;
    if (!DrawChartFile(request, messages, err))
      allWritten = false;
  }
  // The CIF holds what was converted: a file that failed has no block in it.
  if (options.cifPath && !WriteCifFile(*options.cifPath,
                                       {data.straightLine, coefficients, data.quality, data.rule,
                                        data.recordPath, data.reference},
                                       converted, messages))
    allWritten = false;
  if (!allConverted || !allWritten)
    return kExitFileFailed;
  return cells.refused ? kExitRefused : kExitDone;
}

}  // namespace pellum::cli
