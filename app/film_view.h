#pragma once

// The film's profile and its peaks as the window keeps them, found once for View > Profile
// and File > Save Peaks As, and the profile view's zoom and pan.

#include <string>
#include <vector>

#include "chart/profile_chart.h"
#include "io/file_stamp.h"
#include "peaks/film_peaks.h"

namespace pellum {

// The profile as read (the finder's reading, binned) and what was found in it against one
// reference; the calibrated range the profile view shows (from >= to: the whole).
struct FilmView {
  std::string profile;  // empty: nothing found yet
  FileStamp stamp;
  std::string referenceKey;
  std::vector<double> twoTheta, intensity;
  FilmPeaks peaks;
  std::vector<ProfileMark> standardLines, samplePeaks;
  std::vector<std::size_t> standardFound;  // each standard mark's line in peaks.standard
  // Where Save Peaks As last wrote the sample's peaks calibrated, for Export CIF; empty
  // before.
  std::string savedPath;
  double from = 0.0, to = 0.0;
};

// The profile chart's data of view under coefficients.
ProfileChartData ProfileChartDataOf(const FilmView& view, const CalibrationCoefficients& c);

// How the profile view moves: halves or doubles the range about its middle, shifts it by a
// quarter of itself or by degrees (PanBy: a drag), or shows the whole profile again. The
// range never leaves the profile, nor narrows below 0.02 degree.
//   whole 20..95, ZoomIn -> 38.75..76.25; then PanRight -> 48.125..85.625; Whole -> 20..95
enum class ProfileMove { ZoomIn, ZoomOut, PanLeft, PanRight, PanBy, Whole };
void MoveProfileView(FilmView& view, const CalibrationCoefficients& c, ProfileMove move,
                     double degrees = 0.0);

}  // namespace pellum
