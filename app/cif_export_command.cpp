/*
 * Builds what File > Export CIF writes and runs the command. ExportCif needs a calibration, asks
 * through the platform's save dialog for a path, gathers the sources with CifSourcesOf, refuses a
 * path that resolves to any source's input or output, and only then hands the calibration and
 * sources to WriteCifFile. CifSourcesOf lists the converted file first, when there is one, and
 * then the film's peaks when they were saved and the film view is current.
 */
#include "app/cif_export_command.h"

#include <filesystem>

#include <sstream>

#include "app/save_peaks_command.h"
#include "app/suggested_output_path.h"
#include "peaks/film_peaks.h"
#include "ui/user_texts.h"

namespace pellum {
namespace {

namespace fs = std::filesystem;

// With no converted file, the film's suggested name is used; otherwise the converted file keeps
// its folder and stem, e.g. "/data/film.pid" -> "/data/film.cif".
std::string SuggestedPath(const AppState& state) {
  if (state.convertedPath.empty())
    return SuggestedFilmPath(state, ".cif", texts::kDefaultCifName);
  return fs::path(state.convertedPath).replace_extension(".cif").string();
}

// The file a path names once links are followed, so that a link to the input counts as
// the input.
fs::path Resolved(const std::string& path) {
  std::error_code error;
  // weakly_canonical resolves the part of the path that exists and keeps a missing tail as
  // written, so a file not yet created still compares; on an error the path as given is compared
  // instead.
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::path(path) : resolved;
}

bool ReplacesSource(const std::string& path, const std::vector<CifSource>& sources) {
  const fs::path target = Resolved(path);
  for (const CifSource& source : sources)
    if (target == Resolved(source.inputPath) || target == Resolved(source.outputPath))
      return true;
  return false;
}

}  // namespace

CifCalibration CifCalibrationOf(const AppState& state) {
  return {state.calibration.quality.straightLine,
          state.coefficients,
          state.calibration.quality,
          state.calibration.rule,
          "",
          state.calibration.reference};
}

std::vector<CifSource> CifSourcesOf(const AppState& state) {
  std::vector<CifSource> sources;
  if (!state.convertedPath.empty()) {
    // The refined cell goes into the block of the listing whose lines gave it.
    std::optional<CifCell> cell;
    // A cell refined from another listing is left out of this block, so a later Open does not
    // carry an old cell into the new file's block.
    if (state.cell && state.cell->listingPath == state.convertedPath)
      cell = state.cell->cif;
    sources.push_back(
        {state.convertedPath, state.convertedOutputPath, state.convertedStamp, std::move(cell)});
  }
  // The film's peaks as Save Peaks As wrote them for this calibration, each with its su.
  if (!state.film.savedPath.empty() && FilmViewIsCurrent(state)) {
    std::ostringstream listing;
    // The peak block is written afresh from the sample peaks and the reference's wavelength, not
    // read back from savedPath.
    WritePeakListing(listing, state.film.peaks.sample, state.calibrationReference.wavelength);
    CifSource peaks{state.film.profile, state.film.savedPath, state.film.stamp};
    peaks.peakListing = listing.str();
    sources.push_back(std::move(peaks));
  }
  return sources;
}

void ExportCif(const AppState& state, Platform& platform) {
  if (!state.calibrated)
    return;
  const FileFilter filter{std::string(texts::kCifFilter), "*.cif"};
  std::string path;
  if (!platform.ShowSaveFileDialog(texts::kExportCifTitle, std::span(&filter, 1),
                                   SuggestedPath(state), path))
    return;
  const std::vector<CifSource> sources = CifSourcesOf(state);
  // Checked after the dialog and before anything is written, so a refused path leaves every file
  // as it was.
  if (ReplacesSource(path, sources)) {
    platform.ShowMessage(path, texts::kCifWouldReplaceSource, MessageKind::Error);
    return;
  }
  // Only success is reported here; WriteCifFile reports its own failures.
  if (WriteCifFile(path, CifCalibrationOf(state), sources, platform))
    platform.ShowMessage(std::string(texts::kCifSavedPrefix) + path, texts::kInfoCaption,
                         MessageKind::Information);
}

}  // namespace pellum
