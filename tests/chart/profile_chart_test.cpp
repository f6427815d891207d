// The profile chart through the recording canvas: the calibrated axis, the marks and their
// thinning, every peak drawn whole however many points share a pixel, and no text outside.
#include "chart/profile_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/chart/recording_canvas.h"

namespace pellum {
namespace {

using Op = RecordingCanvas::Operation;

// 20..95 degrees in steps of 0.005 at a level of 100, a one-point spike of 5000 at 50.0025:
// far narrower than a pixel.
struct Film {
  std::vector<double> twoTheta, intensity;
  Film() {
    for (int i = 0; i <= 15000; ++i) {
      twoTheta.push_back(20.0 + 0.005 * i);
      intensity.push_back(i == 6000 ? 5000.0 : 100.0 + (i % 7));
    }
  }
};

struct Painted {
  Film film;
  std::vector<ProfileMark> standard = {{28.34, "1 1 1"}, {28.36, "2 0 0"}, {47.2, "2 2 0"}};
  std::vector<ProfileMark> sample = {{29.3, ""}, {39.3, ""}, {90.0, ""}};
  RecordingCanvas canvas;

  void Paint(int width, int height, double from, double to) {
    canvas.charWidth = 7;
    canvas.lineHeight = 14;
    // The film reads 0.1 degree low: every mark and tick in calibrated two-theta.
    PaintProfileChart(
        canvas, width, height,
        {film.twoTheta, film.intensity, {0.0, 0.1, 1.0, 0.0}, standard, sample, from, to});
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Op& op : canvas.Named("TextOut"))
      texts.push_back(op.text);
    return texts;
  }
  // The centre of the text drawn, or -1.
  double CentreOf(const std::string& text) const {
    for (const Op& op : canvas.Named("TextOut"))
      if (op.text == text)
        return op.args[0] + 3.5 * static_cast<double>(text.size());
    return -1.0;
  }
};

// Zoomed to 28..29 calibrated: the ticks are calibrated two-theta, 1 1 1 (read 28.34) stands
// at 28.44 between the ticks 28.4 and 28.6, its neighbour 0.02 away is thinned, 2 2 0 is
// outside; one sample tick is shown.
TEST(ProfileChart, MarksStandAtTheirCalibratedTwoTheta) {
  Painted p;
  p.Paint(800, 600, 28.0, 29.0);
  const std::vector<std::string> texts = p.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "1 1 1"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "2 0 0"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "2 2 0"), texts.end());
  const double at284 = p.CentreOf("28.4"), at286 = p.CentreOf("28.6");
  ASSERT_GT(at284, 0.0);
  ASSERT_GT(at286, at284);
  const double expected = at284 + 0.2 * (at286 - at284);
  EXPECT_NEAR(p.CentreOf("1 1 1"), expected, 2.0);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Calibrated 2 theta"), texts.end());
}

// The mark under the pointer, for its tooltip: the standard's line or the sample's peak
// within a few pixels, none between marks or below the plot.
TEST(ProfileChart, TheMarkUnderThePointerIsFound) {
  Painted p;
  p.Paint(800, 600, 28.0, 30.0);
  const ProfileChartData data{
      p.film.twoTheta, p.film.intensity, {0.0, 0.1, 1.0, 0.0}, p.standard, p.sample, 28.0, 30.0};
  const auto at = [&](double x, int y) { return ProfileMarkAt(p.canvas, 800, 600, data, x, y); };
  const double x111 = p.CentreOf("1 1 1"), x29 = p.CentreOf("29.0"), x30 = p.CentreOf("30.0");
  ASSERT_GT(x111, 0.0);
  ASSERT_GT(x30, x29);
  const double x294 = x29 + 0.4 * (x30 - x29);  // the sample's peak read at 29.3
  const auto standard = at(x111 + 1, 300), sample = at(x294 - 2, 300);
  ASSERT_TRUE(standard && sample);
  EXPECT_TRUE(standard->standard);
  EXPECT_EQ(standard->index, 0u);
  EXPECT_FALSE(sample->standard);
  EXPECT_EQ(sample->index, 0u);
  EXPECT_FALSE(at(x29, 300));
  EXPECT_FALSE(at(x294, 599));
}

// The whole film at several sizes: the spike narrower than a pixel stands at its height
// (the highest, a twentieth below the top of the axis), the profile takes at most four lines a
// pixel column, and every text lies inside the area.
TEST(ProfileChart, EveryPeakIsDrawnWholeAndTextsStayInside) {
  for (const auto& [width, height] : {std::pair{800, 600}, {500, 300}, {1600, 400}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    Painted p;
    p.Paint(width, height, 0.0, 0.0);
    const std::vector<Op> lines = p.canvas.Named("LineTo");
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.size(), static_cast<std::size_t>(4 * width + 200));
    // The highest point of the profile (the smallest y) is the top of the axis: where
    // the standard's and the sample's ticks start, four pixels above it less two.
    int top = height;
    for (const Op& op : lines)
      top = std::min(top, op.args[1]);
    const std::vector<Op> moves = p.canvas.Named("MoveTo");
    const int axisTop = moves.front().args[1];  // the vertical axis is drawn first
    EXPECT_EQ(top, axisTop - 2 - 14);           // a standard's tick above the plot
    int spikeTop = height;
    for (const Op& op : lines)
      if (op.args[1] > top + 14)
        spikeTop = std::min(spikeTop, op.args[1]);
    // The spike's 5000 near the top of the axis, a twentieth below it.
    EXPECT_NEAR(spikeTop, axisTop + (height - 2 * 14 - 14 - axisTop) / 21.0, 2.0);
    for (const Op& op : p.canvas.Named("TextOut")) {
      EXPECT_GE(op.args[0], 0) << op.text;
      EXPECT_LE(op.args[0] + 7 * static_cast<int>(op.text.size()), width) << op.text;
      EXPECT_GE(op.args[1], 0) << op.text;
      EXPECT_LE(op.args[1] + 14, height) << op.text;
    }
  }
}

// No points, or a range where the profile has none: the axes and "No profile", no curve.
TEST(ProfileChart, WithoutPointsItSaysSo) {
  for (const auto& [from, to, empty] : {std::tuple{0.0, 0.0, true}, {120.0, 130.0, false}}) {
    Painted p;
    if (empty)
      p.film.twoTheta.clear(), p.film.intensity.clear();
    p.Paint(800, 600, from, to);
    const std::vector<std::string> texts = p.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "No profile of the film is known"),
              texts.end());
    EXPECT_EQ(p.canvas.Named("LineTo").size(), 2u);  // the two axes
  }
}

}  // namespace
}  // namespace pellum
