/*
 * Saves the chart the window shows as an SVG, PNG or PDF picture. SaveChart suggests a name that
 * follows the chart view and asks for a path. The path's extension chooses the picture format. The
 * platform then draws the picture in memory with the same paint routine the window uses, and
 * WriteWholeFile writes the bytes. Each failure is reported with the path, and success with an
 * information message.
 */
#include "app/save_chart_command.h"

#include <array>
#include <optional>
#include <ostream>

#include "app/suggested_output_path.h"
#include "app/window_commands.h"
#include "io/replacing_output_file.h"
#include "ui/user_texts.h"

namespace pellum {

// Returns false if the file cannot be opened, before anything is written; otherwise Commit decides
// the result.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  ReplacingOutputFile out(path);
  if (!out.Open())
    return false;
  out.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.Commit();
}

namespace {

// "film-chart.svg", "film-correction.svg" for the correction chart, "film-profile.svg" for
// the profile.
std::string ChartName(const AppState& state) {
  if (state.chartView == ChartView::Profile)
    return SuggestedFilmPath(state, "-profile.svg", texts::kDefaultProfileChartName);
  return state.chartView == ChartView::Correction
             ? SuggestedFilmPath(state, "-correction.svg", texts::kDefaultCorrectionChartName)
             : SuggestedFilmPath(state, "-chart.svg", texts::kDefaultChartName);
}

}  // namespace

void SaveChart(const AppState& state, Platform& platform) {
  const std::array<FileFilter, 3> filters = {FileFilter{std::string(texts::kSvgFilter), "*.svg"},
                                             FileFilter{std::string(texts::kPngFilter), "*.png"},
                                             FileFilter{std::string(texts::kPdfFilter), "*.pdf"}};
  std::string path;
  if (!platform.ShowSaveFileDialog(texts::kSaveChartTitle, filters, ChartName(state), path))
    return;
  // A path whose extension names no picture format is refused here, after the dialog has closed.
  const std::optional<PictureFormat> format = PictureFormatOf(path);
  if (!format) {
    platform.ShowMessage(path, texts::kChartNameRefused, MessageKind::Error);
    return;
  }
  // The window's trace follows the window's own paints; a picture of it adds no lines.
  std::ostream quiet(nullptr);
  std::string bytes;
  // The picture takes the window's current client size, so it matches what is on screen.
  const bool drawn = platform.DrawChartPicture(
      *format, state.clientWidth, state.clientHeight,
      [&state, &quiet](Canvas& canvas) { HandlePaint(state, canvas, quiet); }, bytes);
  if (!drawn || !WriteWholeFile(path, bytes)) {
    platform.ShowMessage(path, texts::kCannotWriteChart, MessageKind::Error);
    return;
  }
  platform.ShowMessage(std::string(texts::kChartSavedPrefix) + path, texts::kInfoCaption,
                       MessageKind::Information);
}

}  // namespace pellum
