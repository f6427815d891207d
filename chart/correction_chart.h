#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "calib/calibration_coefficients.h"
#include "calib/calibration_point.h"
#include "calib/fit_quality.h"
#include "ui/canvas.h"

namespace pellum {

// A line of the sample's cell refined from lines calibrated with the chart's calibration:
// the experimental two-theta it was read at, its two-theta calculated from the cell, and
// whether the refinement marks it an outlier. On the chart it stands where a reading of the
// standard would stand had the cell's two-theta been its actual one: its line to the curve
// is its 2θobs - 2θcalc.
struct CellLineMark {
  double experimental = 0.0;
  double calculated = 0.0;
  bool outlier = false;
};

// What the correction chart shows: the calibration, the points it was fitted to, how good
// it is, and how many rows of the last converted file lay outside the calibrated range.
struct CorrectionChartData {
  std::span<const CalibrationPoint> points;
  CalibrationCoefficients coefficients;
  const FitQuality* quality = nullptr;  // nothing but the axes without it
  std::uint64_t rowsOutsideRange = 0;
  // Each point's hkl as the residual lines name it ("1 1 1", "1 0 10"); empty: the names
  // the quality's residual rows carry.
  std::span<const std::string> hklTexts = {};
  // The reference's name, first in the legend ({"LaB6 SRM 660c", "Cr K-alpha1 (2.289726 Å)"});
  // empty for the built-in table.
  std::span<const std::string> referenceTitle = {};
  // The sample's indexed lines, when their residuals are shown; none draws the chart as ever.
  std::span<const CellLineMark> cellLines = {};
};

// Paints the correction itself, where a residual of a thousandth of a degree shows:
// actual - experimental two-theta (down) against experimental two-theta (across, the
// calibrated range with a margin), on a cleared canvas of clientWidth by clientHeight
// pixels. Drawn in tenths of the calibration chart's units (1200 on the shorter side of its
// area, the axes 1000 long, (0, 0) at two tenths across and nine tenths down), within the
// area FitChartArea finds, so no text is ever cut off:
//
//   the axes with ticks and their values; the title; "Experimental 2 theta"
//   the fitted correction a1 + (a2 - 1) x + a3 x^2 as a curve of 100 segments
//   the +-1 su band of the correction as two dotted curves, when the covariance is defined
//   each reading as a circle labelled with its hkl ("111" .. "422"; in one field when every
//   index has one digit, else as given: "1 0 10") and a line from it to the curve: its
//   residual; a label that would print into another text or over another reading's circle
//   (readings a fraction of a degree apart) is left out
//   the fitted correction even without a band, the legend then saying why there is none
//   the calibrated range as two dashed verticals
//   beside the axes: the model, rms, and what each mark means; the rows converted outside
//   the calibrated range when there were any
//   with cell lines: each as a cross with a line to the curve (its 2θobs - 2θcalc), an
//   outlier's cross in a square, and the legend saying so; the window takes in every one
//   of them, across and down, so that none is cut off
void PaintCorrectionChart(Canvas& canvas, int clientWidth, int clientHeight,
                          const CorrectionChartData& data);

// A tick step of 1, 2 or 5 times a power of ten that cuts span into about `parts` pieces:
// NiceStep(0.0052, 5) -> 0.002, NiceStep(60, 5) -> 20, NiceStep(0.3, 4) -> 0.1.
double NiceStep(double span, int parts);

// A tick's value with the decimals its step needs, never "-0":
// TickText(0.002, 0.001) -> "0.002", TickText(30, 10) -> "30", TickText(-1e-12, 0.5) -> "0.0".
std::string TickText(double value, double step);

}  // namespace pellum
