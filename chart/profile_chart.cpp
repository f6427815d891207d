#include "chart/profile_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "chart/correction_chart.h"
#include "ui/user_texts.h"

namespace pellum {
namespace {

constexpr int kStandardTick = 14;  // pixels above the plot: a standard's line
constexpr int kSampleTick = 6;     // a sample's peak

// The plot's pixels and the values at its edges.
struct Plot {
  int left = 0, right = 0, top = 0, bottom = 0;
  double from = 0.0, to = 0.0, low = 0.0, high = 1.0;

  int X(double twoTheta) const {
    return left + static_cast<int>(std::lround((twoTheta - from) / (to - from) * (right - left)));
  }
  int Y(double value) const {
    return bottom - static_cast<int>(std::lround((value - low) / (high - low) * (bottom - top)));
  }
  bool Shows(double twoTheta) const { return twoTheta >= from && twoTheta <= to; }
};

std::vector<double> Ticks(double low, double high, double step) {
  std::vector<double> ticks;
  if (!(step > 0.0))
    return ticks;
  for (double t = std::ceil(low / step) * step; t <= high && ticks.size() < 60; t += step)
    ticks.push_back(t);
  return ticks;
}

// The profile drawn pixel column by pixel column: each column's first point joined to the
// last column's, then down to its lowest, up to its highest and to its last, so that a peak
// narrower than a pixel still shows its full height.
void DrawProfile(Canvas& canvas, const Plot& plot, const ProfileChartData& d) {
  bool started = false;
  int column = 0;
  double first = 0.0, low = 0.0, high = 0.0, last = 0.0;
  const auto flush = [&] {
    if (!started) {
      canvas.MoveTo(column, plot.Y(first));
      started = true;
    }
    canvas.LineTo(column, plot.Y(first));
    canvas.LineTo(column, plot.Y(low));
    canvas.LineTo(column, plot.Y(high));
    canvas.LineTo(column, plot.Y(last));
  };
  bool open = false;
  for (std::size_t i = 0; i < d.twoTheta.size() && i < d.intensity.size(); ++i) {
    const double x = CalibratedTwoTheta(d.coefficients, d.twoTheta[i]);
    if (!plot.Shows(x))
      continue;
    const double y = d.intensity[i];
    const int c = plot.X(x);
    if (open && c == column) {
      low = std::min(low, y);
      high = std::max(high, y);
      last = y;
      continue;
    }
    if (open)
      flush();
    column = c;
    first = low = high = last = y;
    open = true;
  }
  if (open)
    flush();
}

// The marks above the plot: a tick each, and the standard's hkl over its tick where it
// leaves a small gap to the last label kept.
void DrawMarks(Canvas& canvas, const Plot& plot, const ProfileChartData& d) {
  const int gap = std::max(4, canvas.TextWidth(" "));
  int keptEnd = -1000000;
  for (const ProfileMark& m : d.standardLines) {
    const double x = CalibratedTwoTheta(d.coefficients, m.reading);
    if (!plot.Shows(x))
      continue;
    const int px = plot.X(x);
    canvas.MoveTo(px, plot.top - 2);
    canvas.LineTo(px, plot.top - 2 - kStandardTick);
    const int width = canvas.TextWidth(m.label);
    const int left = px - width / 2;
    if (left >= keptEnd + gap) {
      canvas.TextOut(left, plot.top - 4 - kStandardTick - canvas.TextHeight(), m.label);
      keptEnd = left + width;
    }
  }
  for (const ProfileMark& m : d.samplePeaks) {
    const double x = CalibratedTwoTheta(d.coefficients, m.reading);
    if (!plot.Shows(x))
      continue;
    const int px = plot.X(x);
    canvas.MoveTo(px, plot.top - 2);
    canvas.LineTo(px, plot.top - 2 - kSampleTick);
  }
}

void DrawAxes(Canvas& canvas, const Plot& plot, int lineHeight) {
  canvas.MoveTo(plot.left, plot.top);
  canvas.LineTo(plot.left, plot.bottom);
  canvas.LineTo(plot.right, plot.bottom);
  const double xStep = NiceStep(plot.to - plot.from, std::max(2, (plot.right - plot.left) / 90));
  for (double t : Ticks(plot.from, plot.to, xStep)) {
    const int px = plot.X(t);
    canvas.MoveTo(px, plot.bottom);
    canvas.LineTo(px, plot.bottom + 4);
    const std::string text = TickText(t, xStep);
    canvas.TextOut(px - canvas.TextWidth(text) / 2, plot.bottom + 6, text);
  }
  const double yStep = NiceStep(plot.high - plot.low, std::max(2, (plot.bottom - plot.top) / 60));
  for (double t : Ticks(plot.low, plot.high, yStep)) {
    const int py = plot.Y(t);
    canvas.MoveTo(plot.left - 4, py);
    canvas.LineTo(plot.left, py);
    const std::string text = TickText(t, yStep);
    canvas.TextOut(plot.left - 6 - canvas.TextWidth(text), py - lineHeight / 2, text);
  }
}

// The lowest and highest intensity of the points in from..to, or false when none lies there.
bool IntensityRange(const ProfileChartData& d, double from, double to, double& low, double& high) {
  bool any = false;
  for (std::size_t i = 0; i < d.twoTheta.size() && i < d.intensity.size(); ++i) {
    const double x = CalibratedTwoTheta(d.coefficients, d.twoTheta[i]);
    if (x < from || x > to || !std::isfinite(d.intensity[i]))
      continue;
    low = any ? std::min(low, d.intensity[i]) : d.intensity[i];
    high = any ? std::max(high, d.intensity[i]) : d.intensity[i];
    any = true;
  }
  return any;
}

}  // namespace

ProfileRange ShownProfileRange(const ProfileChartData& d) {
  if (d.from < d.to)
    return {d.from, d.to};
  if (d.twoTheta.empty())
    return {};
  const double a = CalibratedTwoTheta(d.coefficients, d.twoTheta.front());
  const double b = CalibratedTwoTheta(d.coefficients, d.twoTheta.back());
  return {std::min(a, b), std::max(a, b)};
}

namespace {

// Where the plot lies for these texts and this range: false when there is no room for one.
// shown says whether any point lies in the range.
bool LayOut(const Canvas& canvas, int clientWidth, int clientHeight, const ProfileChartData& data,
            Plot& plot, bool& shown) {
  const int h = canvas.TextHeight();
  const ProfileRange range = ShownProfileRange(data);
  plot.from = range.from;
  plot.to = range.to;
  shown = plot.from < plot.to && IntensityRange(data, plot.from, plot.to, plot.low, plot.high);
  if (!shown || !(plot.low < plot.high)) {
    plot.low = shown ? plot.low - 1.0 : 0.0;
    plot.high = shown ? plot.high + 1.0 : 1.0;
  }
  // A twentieth of headroom, so that the highest peak stands clear of the marks above it.
  plot.high += 0.05 * (plot.high - plot.low);
  const std::string highest = TickText(plot.high, NiceStep(plot.high - plot.low, 5));
  plot.left = 2 + canvas.TextWidth(highest) + 8 + canvas.TextWidth("0");
  plot.right = clientWidth - 12;
  plot.top = 2 + h + 6 + h + 4 + kStandardTick + 4;
  plot.bottom = clientHeight - (2 * h + 14);
  return plot.right - plot.left >= 20 && plot.bottom - plot.top >= 20;
}

// The mark of marks nearest to x within reach pixels, or none.
std::optional<std::size_t> Nearest(const Plot& plot, const ProfileChartData& d,
                                   std::span<const ProfileMark> marks, int x, int reach) {
  std::optional<std::size_t> best;
  int bestDistance = reach + 1;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const double at = CalibratedTwoTheta(d.coefficients, marks[i].reading);
    if (!plot.Shows(at))
      continue;
    const int distance = std::abs(plot.X(at) - x);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

std::optional<ProfileMarkHit> ProfileMarkAt(const Canvas& canvas, int clientWidth, int clientHeight,
                                            const ProfileChartData& data, int x, int y) {
  Plot plot;
  bool shown = false;
  if (!LayOut(canvas, clientWidth, clientHeight, data, plot, shown) || !shown || y > plot.bottom ||
      x < plot.left - 4 || x > plot.right + 4)
    return std::nullopt;
  constexpr int kReach = 4;
  // A standard's line first: it is the one drawn long.
  if (const auto i = Nearest(plot, data, data.standardLines, x, kReach))
    return ProfileMarkHit{true, *i};
  if (const auto i = Nearest(plot, data, data.samplePeaks, x, kReach))
    return ProfileMarkHit{false, *i};
  return std::nullopt;
}

void PaintProfileChart(Canvas& canvas, int clientWidth, int clientHeight,
                       const ProfileChartData& data) {
  canvas.Clear();
  // One logical unit a pixel, y down as on the device.
  const int side = std::max(1, std::min(clientWidth, clientHeight));
  canvas.SetIsotropicMapping(side, side, side, side, 0, 0);
  const int h = canvas.TextHeight();
  canvas.TextOut(2, 2, texts::kProfileIntensity);
  // The legend at the right, where it fits beside the axis's name.
  const int legendLeft = clientWidth - 2 - canvas.TextWidth(texts::kProfileLegend);
  if (legendLeft >= 2 + canvas.TextWidth(texts::kProfileIntensity) + 12)
    canvas.TextOut(legendLeft, 2, texts::kProfileLegend);

  Plot plot;
  bool shown = false;
  if (!LayOut(canvas, clientWidth, clientHeight, data, plot, shown))
    return;  // no room for a plot: the legend alone
  const std::string axis(texts::kProfileAxis);
  canvas.TextOut((plot.left + plot.right - canvas.TextWidth(axis)) / 2, plot.bottom + 8 + h, axis);
  if (!shown) {
    canvas.TextOut(plot.left + 10, plot.top + 10, texts::kProfileNone);
    canvas.MoveTo(plot.left, plot.top);
    canvas.LineTo(plot.left, plot.bottom);
    canvas.LineTo(plot.right, plot.bottom);
    return;
  }
  DrawAxes(canvas, plot, h);
  DrawProfile(canvas, plot, data);
  DrawMarks(canvas, plot, data);
}

}  // namespace pellum
