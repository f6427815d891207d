/*
 * Turns a FilmView into chart data and moves its shown range. MoveProfileView asks
 * ShownProfileRange for the range now shown and, with from and to zeroed, for the whole; it then
 * changes the span or the start, clamps, and stores 0,0 whenever the result covers the whole.
 */
#include "app/film_view.h"

#include <algorithm>

namespace pellum {

ProfileChartData ProfileChartDataOf(const FilmView& view, const CalibrationCoefficients& c) {
  ProfileChartData data;
  data.twoTheta = view.twoTheta;
  data.intensity = view.intensity;
  data.coefficients = c;
  data.standardLines = view.standardLines;
  data.samplePeaks = view.samplePeaks;
  data.from = view.from;
  data.to = view.to;
  return data;
}

void MoveProfileView(FilmView& view, const CalibrationCoefficients& c, ProfileMove move,
                     double degrees) {
  ProfileChartData data = ProfileChartDataOf(view, c);
  const ProfileRange shown = ShownProfileRange(data);
  data.from = data.to = 0.0;
  const ProfileRange whole = ShownProfileRange(data);
  const double wholeSpan = whole.to - whole.from;
  // A whole span that is zero or NaN fails the test and resets the view.
  if (move == ProfileMove::Whole || !(wholeSpan > 0.0)) {
    view.from = view.to = 0.0;
    return;
  }
  constexpr double kNarrowest = 0.02;
  const double middle = 0.5 * (shown.from + shown.to);
  double span = shown.to - shown.from;
  double from = shown.from;
  switch (move) {
    case ProfileMove::ZoomIn:
      // Whole 20..95, shown whole: span 75 -> 37.5 about 57.5, giving 38.75..76.25; the floor is
      // 0.02 unless the whole is narrower.
      span = std::max(0.5 * span, std::min(kNarrowest, wholeSpan));
      from = middle - 0.5 * span;
      break;
    case ProfileMove::ZoomOut:
      span = std::min(2.0 * span, wholeSpan);
      from = middle - 0.5 * span;
      break;
    case ProfileMove::PanLeft:
      from -= 0.25 * span;
      break;
    case ProfileMove::PanRight:
      from += 0.25 * span;
      break;
    case ProfileMove::PanBy:
      // A drag on the whole view changes nothing.
      if (view.from >= view.to)
        return;  // the whole profile has nowhere to go
      from += degrees;
      break;
    case ProfileMove::Whole:
      break;
  }
  // Doubled back to the whole, a range is the whole, whatever its last digits say.
  if (span >= wholeSpan * (1.0 - 1e-9)) {
    view.from = view.to = 0.0;
    return;
  }
  // From 38.75..76.25, PanRight adds 9.375 to give 48.125..85.625; the clamp keeps that span
  // inside the whole.
  from = std::clamp(from, whole.from, whole.to - span);
  view.from = from;
  view.to = from + span;
}

}  // namespace pellum
