#include "app/save_peaks_command.h"

#include <filesystem>
#include <span>

#include "app/input_file_step.h"
#include "app/reference_line_set.h"
#include "calib/fixed_notation.h"
#include "calib/hkl_text.h"
#include "convert/conversion_finish.h"
#include "convert/input_formats.h"
#include "io/replacing_output_file.h"
#include "peaks/line_readings.h"
#include "peaks/profile_points.h"
#include "ui/held_messages.h"
#include "ui/user_texts.h"

namespace pellum {
namespace {

bool IsProfile(const std::string& path) {
  const InputFormat* format = path.empty() ? nullptr : FormatOfPath(path);
  return format != nullptr && format->holds == InputHolds::Profile;
}

// The list's name beside its profile, as pellum-cli's --peaks names it: film.txt -> film.dat.
std::string SuggestedPeaksPath(const std::string& profile) {
  const std::filesystem::path path(profile);
  return (path.parent_path() / (path.stem().string() + ".dat")).string();
}

// Which reference the peaks were found against: its lines and radiation.
std::string ReferenceKeyOf(const Reference& reference) {
  return reference.standard + ' ' + reference.radiation + ' ' +
         std::to_string(reference.wavelength) + ' ' + std::to_string(reference.a) + ' ' +
         std::to_string(reference.c);
}

// Reads the profile and finds its peaks against set into view, telling progress; false,
// said on messages, when it cannot be read, and false, unsaid, with view.peaks.stopped when
// the progress said stop. Touches nothing but its arguments: the window runs it on a thread
// of its own.
bool FindInto(const std::string& profile, const LineSet& set, FilmView& view, MessageSink& messages,
              const Platform::JobProgress& progress) {
  std::vector<ProfilePoint> points;
  const TwoThetaSpan whole[] = {kWholeProfile};
  if (!ReadProfileFile(profile, whole, points, messages) ||
      !FindFilmPeaks(profile, set, {}, kDefaultMinPeakSnr, view.peaks, messages, progress))
    return false;
  view.twoTheta.reserve(points.size());
  view.intensity.reserve(points.size());
  for (const ProfilePoint& p : points) {
    view.twoTheta.push_back(p.twoTheta);
    view.intensity.push_back(p.intensity);
  }
  for (std::size_t k = 0; view.peaks.standardFound && k < view.peaks.standard.lines.size(); ++k) {
    const ReflectionSearch& r = view.peaks.standard.lines[k];
    if (!r.Found() || k >= set.lines.size())
      continue;
    view.standardLines.push_back(
        {r.position, HklText(set.lines[k].h, set.lines[k].k, set.lines[k].l)});
    view.standardFound.push_back(k);
  }
  for (const ProfilePeak& p : view.peaks.sample)
    view.samplePeaks.push_back({p.position, ""});
  return true;
}

// "16 peaks of the sample from /d/film.txt", and what else the user must know of them.
void SayPeaksFound(const FilmView& view, Platform& platform, const std::string& more = "") {
  const std::size_t count = view.peaks.sample.size();
  platform.ShowStatus(
      std::to_string(count) +
      std::string(count == 1 ? texts::kPeakOfSample : texts::kPeaksOfSample) + view.profile +
      (view.peaks.standardFound ? "" : std::string(texts::kStandardNotInProfile)) + more);
}

}  // namespace

std::string FilmProfileOf(const AppState& state) {
  if (IsProfile(state.convertedPath))
    return state.convertedPath;
  return IsProfile(state.readingsProfile) ? state.readingsProfile : "";
}

bool FilmViewIsCurrent(const AppState& state) {
  const std::string profile = FilmProfileOf(state);
  return state.calibrated && !profile.empty() && state.film.profile == profile &&
         state.film.referenceKey == ReferenceKeyOf(state.calibrationReference) &&
         state.film.stamp == StampOf(profile);
}

bool FindFilmView(AppState& state, Platform& platform) {
  if (FilmViewIsCurrent(state))
    return true;
  state.film = FilmView{};
  const std::string profile = FilmProfileOf(state);
  if (!state.calibrated || profile.empty())
    return false;
  LineSet set;
  std::string error;
  if (!LineSetOf(state.calibrationReference, set, error)) {
    platform.ShowMessage(error, texts::kWarningCaption, MessageKind::Warning);
    return false;
  }
  FilmView view;
  view.profile = profile;
  view.stamp = StampOf(profile);
  view.referenceKey = ReferenceKeyOf(state.calibrationReference);
  // The search has its own copies of what it reads and writes, and its messages are said
  // here once it has ended, on the window's thread.
  HeldMessages messages;
  bool stopped = false;
  const bool found = platform.RunWithProgress(
      texts::kPeakSearchCaption, std::string(texts::kFindingPeaksOf) + profile,
      [&](const Platform::JobProgress& progress) {
        const bool done = FindInto(profile, set, view, messages, progress);
        // A cancel after the last fit keeps nothing either: the user said stop.
        stopped = view.peaks.stopped || (done && progress && !progress(1.0));
        return done && !stopped;
      });
  messages.SayOn(platform);
  if (stopped) {
    platform.ShowStatus(std::string(texts::kPeakSearchOf) + profile +
                        std::string(texts::kPeakSearchCancelled));
    return false;
  }
  if (!found)
    return false;
  state.film = std::move(view);
  SayPeaksFound(state.film, platform);
  return true;
}

void ShowProfileView(AppState& state, Platform& platform) {
  state.chartView = ChartView::Profile;
  if (!FindFilmView(state, platform) && FilmProfileOf(state).empty())
    platform.ShowStatus(texts::kNoFilmProfile);
  platform.InvalidateChart();
}

void SavePeaks(AppState& state, Platform& platform) {
  if (!state.calibrated)
    return;
  const std::string profile = FilmProfileOf(state);
  if (profile.empty()) {
    platform.ShowMessage(texts::kNoFilmProfile, texts::kInfoCaption, MessageKind::Information);
    return;
  }
  if (!FindFilmView(state, platform))
    return;  // said with the path
  const FileFilter filter{std::string(texts::kReflectionListFilter), "*.dat"};
  std::string path;
  if (!platform.ShowSaveFileDialog(texts::kSavePeaksTitle, std::span(&filter, 1),
                                   SuggestedPeaksPath(profile), path))
    return;
  ReplacingOutputFile output(path);
  if (!output.Open()) {
    platform.ShowMessage(path, texts::kCannotOpenOutput, MessageKind::Error);
    return;
  }
  // Peaks outside the calibrated range are converted by extrapolation, as any listing's
  // rows are, and said so.
  ConversionStats stats;
  stats.rangeLow = state.calibration.quality.rangeLow;
  stats.rangeHigh = state.calibration.quality.rangeHigh;
  const ConversionOutcome outcome =
      WriteCalibratedPeakList(output.Stream(), path, state.film.peaks.sample,
                              state.calibrationReference.wavelength, state.coefficients, &stats);
  if (FinishConversion(outcome, output, profile, path, platform) != 1)
    return;
  state.film.savedPath = path;
  SayPeaksFound(state.film, platform,
                stats.rowsOutsideRange > 0 ? "; " + ExtrapolationNote(stats) : "");
}

std::string ProfileTipAt(const AppState& state, const Canvas& canvas, int x, int y) {
  if (state.chartView != ChartView::Profile || !FilmViewIsCurrent(state))
    return "";
  const FilmView& view = state.film;
  const auto hit = ProfileMarkAt(canvas, state.clientWidth, state.clientHeight,
                                 ProfileChartDataOf(view, state.coefficients), x, y);
  if (!hit)
    return "";
  // The su as pellum-cli prints it: a standard's line rounded up to four decimals, a
  // sample's peak to five.
  std::string tip, suText;
  double reading = 0.0, height = 0.0, fwhm = 0.0, snr = 0.0;
  if (hit->standard) {
    const ReflectionSearch& r = view.peaks.standard.lines[view.standardFound[hit->index]];
    tip = state.calibrationReference.material + ' ' + view.standardLines[hit->index].label;
    reading = r.position, height = r.height, fwhm = r.fwhm, snr = r.snr;
    suText = UncertaintyText(r);
  } else {
    const ProfilePeak& p = view.peaks.sample[hit->index];
    tip = std::string(texts::kSamplePeakTip);
    reading = p.position, height = p.height, fwhm = p.fwhm, snr = p.snr;
    AppendFixed(suText, p.su, 5);
  }
  tip += texts::kTipCalibrated;
  AppendFixed(tip, CalibratedTwoTheta(state.coefficients, reading), 4);
  tip += texts::kTipRead;
  AppendFixed(tip, reading, hit->standard ? 4 : 5);
  tip += texts::kTipSu;
  tip += suText;
  tip += texts::kTipHeight;
  AppendFixed(tip, height, 1);
  tip += texts::kTipFwhm;
  AppendFixed(tip, fwhm, 4);
  tip += texts::kTipSnr;
  AppendFixed(tip, snr, 1);
  return tip;
}

}  // namespace pellum
