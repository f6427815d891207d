#pragma once

// The film's profile as the window's third chart: the intensity against calibrated two-theta,
// the standard's lines and the sample's peaks marked, over the range the user zoomed to.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "calib/calibration_coefficients.h"
#include "ui/canvas.h"

namespace pellum {

// A line marked on the profile: where the film shows it (its reading) and its label (the
// standard's hkl, "1 1 1"; empty for a sample's peak).
struct ProfileMark {
  double reading = 0.0;
  std::string label;
};

// What the profile chart shows. twoTheta and intensity are the profile's points as read
// (the film's readings, in order), drawn at their calibrated two-theta; from and to are the
// calibrated range shown (from >= to: the whole profile).
struct ProfileChartData {
  std::span<const double> twoTheta;
  std::span<const double> intensity;
  CalibrationCoefficients coefficients;
  std::span<const ProfileMark> standardLines;
  std::span<const ProfileMark> samplePeaks;
  double from = 0.0;
  double to = 0.0;
};

// Paints the profile on a cleared canvas of clientWidth by clientHeight pixels (one logical
// unit a pixel): the axes with their ticks, "Calibrated 2 theta" across and "Intensity" up,
// the intensity from the lowest to the highest point in the range shown; the profile drawn
// column by column, each pixel column's lowest and highest point joined, so that no peak is
// lost however many points share a pixel. Above the profile each standard's line is a long
// tick with its hkl (labels that would print into one another are thinned, in order), each
// sample's peak a short tick; a legend says which is which (where it fits). Without points, the
// axes alone and "No profile".
//   a profile of 20..95 degrees, the whole shown, 800 x 600 -> ticks at 20, 30, .. 90, the
//   highest point a twentieth below the top of the intensity axis
void PaintProfileChart(Canvas& canvas, int clientWidth, int clientHeight,
                       const ProfileChartData& data);

// The mark under the pointer at (x, y), as PaintProfileChart lays them out on canvas: the
// standard's line or the sample's peak within 4 pixels of x (a standard's line first), over
// the plot's foot; none elsewhere. For a tooltip of its values.
struct ProfileMarkHit {
  bool standard = false;  // standardLines[index], else samplePeaks[index]
  std::size_t index = 0;
};
std::optional<ProfileMarkHit> ProfileMarkAt(const Canvas& canvas, int clientWidth, int clientHeight,
                                            const ProfileChartData& data, int x, int y);

// The calibrated range the chart shows: from..to when from < to, else the whole profile's
// (its first and last point calibrated); 0..0 without points.
struct ProfileRange {
  double from = 0.0;
  double to = 0.0;
};
ProfileRange ShownProfileRange(const ProfileChartData& data);

}  // namespace pellum
