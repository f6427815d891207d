#include "chart/calibration_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "calib/reference_table.h"
#include "chart/chart_area.h"
#include "chart/label_format.h"
#include "chart/reference_label.h"

namespace pellum {
namespace {

constexpr int kAxisLength = 100;
constexpr int kMarkerRadius = 2;
constexpr int kCurveLastAbscissa = 99;
constexpr int kScientificWidth = 10;
constexpr int kFixedWidth = 4;

constexpr std::string_view kActualTitle = "Actual 2 theta";
constexpr std::string_view kExperimentalTitle = "Experimental 2 theta";
constexpr std::string_view kEquation =
    "Actual 2 theta = a1 + a2 x Experimental 2 theta + a3 x (Experimental 2 theta)^2";

void DrawAxes(Canvas& canvas) {
  canvas.MoveTo(kAxisLength, 0);
  canvas.LineTo(0, 0);
  canvas.LineTo(0, kAxisLength);
}

constexpr int kReferenceLabelX = -12;

// A reference label at the height of its value's integer part, written to three decimals
// as the table gives it.
ChartText ReferenceLabelOf(double twoTheta) {
  const std::string text = ReferenceLabelText(twoTheta);
  return {kReferenceLabelX, ReferenceLabelHeight(text, twoTheta), ReferenceLabelShown(twoTheta)};
}

// The built-in table's six labels, or those of the given marks.
std::vector<ChartText> ReferenceLabels(std::span<const ReferenceMark> marks) {
  std::vector<ChartText> labels;
  if (marks.empty()) {
    for (const ReferenceReflection& reflection : ReferenceTable)
      labels.push_back(ReferenceLabelOf(reflection.twoTheta));
  } else {
    for (const ReferenceMark& mark : marks)
      labels.push_back(ReferenceLabelOf(mark.twoTheta));
  }
  return labels;
}

// For the area's fit, the labels that bound all of them: all stand at one x, so of the
// labels at one height only the widest matters. A reference of thousands of lines (a large
// cell) so measures no more than a hundred texts.
std::vector<ChartText> BoundingLabels(const Canvas& canvas, std::vector<ChartText> labels) {
  std::stable_sort(labels.begin(), labels.end(),
                   [](const ChartText& a, const ChartText& b) { return a.y < b.y; });
  std::vector<ChartText> bounding;
  int widest = 0;
  for (ChartText& label : labels) {
    const int width = canvas.TextWidth(label.text);
    if (bounding.empty() || bounding.back().y != label.y) {
      bounding.push_back(std::move(label));
      widest = width;
    } else if (width > widest) {
      bounding.back() = std::move(label);
      widest = width;
    }
  }
  return bounding;
}

void DrawReferenceLabels(Canvas& canvas, const std::vector<ChartText>& labels) {
  for (const ChartText& label : labels)
    canvas.TextOut(label.x, label.y, label.text);
}

struct CoefficientLine {
  int height;
  std::string text;
};

std::vector<CoefficientLine> CoefficientLines(const CalibrationCoefficients& c,
                                              std::ostream& trace) {
  const struct {
    int height;
    std::string_view prefix;
    double value;
  } lines[] = {
      {50, "    a1 = ", c.a1},
      {40, "    a2 = ", c.a2},
      {30, "    a3 = ", c.a3},
      {20, "delta = ", c.delta},
  };
  std::vector<CoefficientLine> out;
  for (const auto& line : lines) {
    out.push_back({line.height, std::string(line.prefix) +
                                    FormatScientific(line.value, kScientificWidth, trace)});
  }
  return out;
}

void DrawCoefficientLines(Canvas& canvas, const CalibrationCoefficients& c, std::ostream& trace) {
  for (const CoefficientLine& line : CoefficientLines(c, trace))
    canvas.TextOut(110, line.height, line.text);
}

std::string PointLabel(double x, std::ostream& trace) {
  std::string label = FormatFixed(x, kFixedWidth, trace);
  if (label.size() > kPointLabelMaxLength) {
    label.resize(kPointLabelMaxLength);
  }
  return label;
}

// The room between two point labels: half a space, at least two pixels; with the glyphs'
// own margins the labels show a space between them and never read as one number
// ("69.176.4").
int PointLabelGap(const Canvas& canvas) {
  return std::max(2, (canvas.TextWidth(" ") + 1) / 2);
}

// Which point labels are drawn at the area's scale: in order across the axis, each one
// that starts PointLabelGap clear of the last one drawn. Readings closer than their labels are
// wide (another reference's lines a degree or two apart) keep their markers; their labels
// are thinned as the reference labels are, rather than the whole chart shrunk.
std::vector<bool> ShownPointLabels(const Canvas& canvas, std::span<const CalibrationPoint> points,
                                   double scale) {
  const int gap = PointLabelGap(canvas);
  std::ostream nowhere(nullptr);
  std::vector<std::size_t> order(points.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return TruncateToLogical(points[a].x) < TruncateToLogical(points[b].x);
  });
  std::vector<bool> shown(points.size(), false);
  bool any = false;
  double lastEnd = 0.0;
  for (std::size_t i : order) {
    const double start = TruncateToLogical(points[i].x) * scale;
    if (any && start < lastEnd + gap)
      continue;
    shown[i] = any = true;
    lastEnd = start + canvas.TextWidth(PointLabel(points[i].x, nowhere));
  }
  return shown;
}

// Every point's marker, and the labels shown; every label is formatted, so the trace holds
// each point's line whether its label is drawn or not.
void DrawPoints(Canvas& canvas, std::span<const CalibrationPoint> points,
                const std::vector<bool>& shown, std::ostream& trace) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const CalibrationPoint& point = points[i];
    const int x = TruncateToLogical(point.x);
    DrawPointMarker(canvas, x, TruncateToLogical(point.y), kMarkerRadius);
    const std::string label = PointLabel(point.x, trace);
    if (shown[i])
      canvas.TextOut(x, -1, label);
  }
}

// c(k) = t((k a2 + a1) + (k a3) k): the converters' own order of operations, so the curve
// shows exactly the calibration they apply.
int CurveOrdinate(const CalibrationCoefficients& c, int k) {
  return TruncateToLogical(CalibratedTwoTheta(c, static_cast<double>(k)));
}

// Where the segment from (x0, y0) to (x1, y1) crosses the height y, to the nearest unit.
int CrossingAt(int x0, int y0, int x1, int y1, int y) {
  const double t = (static_cast<double>(y) - y0) / (static_cast<double>(y1) - y0);
  return static_cast<int>(std::lround(x0 + t * (x1 - x0)));
}

// The curve within the axes' square: a calibration that runs below 0 or above 100 degrees
// (an extrapolation far from the readings) is cut where it leaves the square and taken up
// where it comes back, never drawn through the axis or the labels beneath it. A curve that
// stays inside is drawn as one line, point by point.
void DrawCurve(Canvas& canvas, const CalibrationCoefficients& c) {
  const auto inside = [](int y) { return y >= 0 && y <= kAxisLength; };
  const auto edge = [](int y) { return y < 0 ? 0 : kAxisLength; };
  int x0 = 0, y0 = CurveOrdinate(c, 0);
  if (inside(y0))
    canvas.MoveTo(x0, y0);
  for (int k = 1; k <= kCurveLastAbscissa; ++k) {
    const int y1 = CurveOrdinate(c, k);
    if (inside(y0) && inside(y1)) {
      canvas.LineTo(k, y1);
    } else if (inside(y0)) {
      const int x = CrossingAt(x0, y0, k, y1, edge(y1));
      if (x != x0 || edge(y1) != y0)
        canvas.LineTo(x, edge(y1));
    } else if (inside(y1)) {
      const int x = CrossingAt(x0, y0, k, y1, edge(y0));
      canvas.MoveTo(x, edge(y0));
      if (x != k || edge(y0) != y1)
        canvas.LineTo(k, y1);
    } else if (edge(y0) != edge(y1)) {  // across the whole square within one step
      canvas.MoveTo(CrossingAt(x0, y0, k, y1, edge(y0)), edge(y0));
      canvas.LineTo(CrossingAt(x0, y0, k, y1, edge(y1)), edge(y1));
    }
    x0 = k;
    y0 = y1;
  }
}

// The reference's name under delta, a line every six units: between the coefficients'
// ten, as they belong together.
std::vector<ChartText> TitleTexts(std::span<const std::string> referenceTitle) {
  std::vector<ChartText> texts;
  int y = 10;
  for (const std::string& line : referenceTitle) {
    texts.push_back({110, y, line});
    y -= 6;
  }
  return texts;
}

// Every text the chart draws, where it draws it: the area is chosen to hold them all.
// Every reference label counts, thinned or not: the area that holds them all holds those
// drawn.
std::vector<ChartText> ChartTexts(std::vector<ChartText> referenceLabels,
                                  std::span<const CalibrationPoint> points,
                                  const CalibrationCoefficients& c) {
  std::ostream nowhere(nullptr);  // measuring writes no trace line
  std::vector<ChartText> texts = {{-35, 50, std::string(kActualTitle)},
                                  {5, 105, std::string(kEquation)},
                                  {50, -5, std::string(kExperimentalTitle)}};
  for (ChartText& label : referenceLabels)
    texts.push_back(std::move(label));
  for (CoefficientLine& line : CoefficientLines(c, nowhere))
    texts.push_back({110, line.height, std::move(line.text)});
  for (const CalibrationPoint& point : points)
    texts.push_back({TruncateToLogical(point.x), -1, PointLabel(point.x, nowhere)});
  return texts;
}

// The scale below which texts print into each other: "Actual 2 theta" must end before
// the reference labels 23 units to its right, and the point labels of 4 0 0 and 3 3 1 read
// at their references stand 7 units apart, PointLabelGap between them, and a line above
// "Experimental 2 theta", 4 units below them, when there are any. Readings closer than
// that (another reference's lines, or readings far from their references) do not raise it:
// their labels are thinned at the scale the area has (ShownPointLabels), so the chart
// keeps its texts' own size.
double MinimumScale(const Canvas& canvas, std::span<const CalibrationPoint> points) {
  constexpr int kGap = 1;
  const double scale = std::max((canvas.TextWidth(kActualTitle) + kGap) / 23.0,
                                (canvas.TextWidth("00.0") + PointLabelGap(canvas)) / 7.0);
  return points.empty() ? scale : std::max(scale, (canvas.TextHeight() + kGap) / 4.0);
}

}  // namespace

int TruncateToLogical(double v) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(v) || std::fabs(v) >= kLimit) {
    return 0;
  }
  const auto wide = static_cast<std::int64_t>(v);  // truncates toward zero
  return static_cast<int>(static_cast<std::uint32_t>(wide));
}

void DrawPointMarker(Canvas& canvas, int x, int y, int r) {
  canvas.Ellipse(x + r, y + r, x - r, y - r);
}

void PaintCalibrationChart(Canvas& canvas, int clientWidth, int clientHeight,
                           std::span<const CalibrationPoint> points,
                           const CalibrationCoefficients& coefficients, std::ostream& trace) {
  PaintCalibrationChart(canvas, clientWidth, clientHeight, points, coefficients, {}, {}, trace);
}

void PaintCalibrationChart(Canvas& canvas, int clientWidth, int clientHeight,
                           std::span<const CalibrationPoint> points,
                           const CalibrationCoefficients& coefficients,
                           std::span<const ReferenceMark> marks,
                           std::span<const std::string> referenceTitle, std::ostream& trace) {
  canvas.Clear();
  std::vector<ChartText> labels = ReferenceLabels(marks);
  std::vector<ChartText> texts =
      ChartTexts(marks.empty() ? labels : BoundingLabels(canvas, labels), points, coefficients);
  const std::vector<ChartText> title = TitleTexts(referenceTitle);
  texts.insert(texts.end(), title.begin(), title.end());
  const ChartArea area =
      FitChartArea(canvas, clientWidth, clientHeight, texts, MinimumScale(canvas, points));
  SetChartAreaMapping(canvas, area);
  if (!marks.empty()) {
    labels = ReferenceLabels(
        ThinReferenceMarks(marks, points, ChartAreaScale(area), canvas.TextHeight()));
  }
  DrawAxes(canvas);
  canvas.TextOut(-35, 50, kActualTitle);
  DrawReferenceLabels(canvas, labels);
  DrawCoefficientLines(canvas, coefficients, trace);
  for (const ChartText& line : title)
    canvas.TextOut(line.x, line.y, line.text);
  canvas.TextOut(5, 105, kEquation);
  DrawPoints(canvas, points, ShownPointLabels(canvas, points, ChartAreaScale(area)), trace);
  canvas.TextOut(50, -5, kExperimentalTitle);
  if (!points.empty()) {
    DrawCurve(canvas, coefficients);
  }
}

}  // namespace pellum
