// The least squares of one peak: noise-free pseudo-Voigt peaks of every shape, the shares at
// their bounds among them, alone, beside a neighbour and as K-alpha doublets, recovered to
// the rounding of their sums.
#include "peaks/peak_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pellum {
namespace {

struct Line {
  double centre, height, fwhm, share;  // share: Lorentzian, 0 to 1
};

double ShapeAt(const Line& line, double x) {
  const double z = (x - line.centre) / line.fwhm;
  return line.height * ((1.0 - line.share) * std::exp(-PeakShape::kGaussianFactor * z * z) +
                        line.share / (1.0 + 4.0 * z * z));
}

// Counting noise of a fixed draw: each point off by up to twice its square root.
double Noise(double y, unsigned& seed) {
  seed = seed * 1103515245u + 12345u;
  return 2.0 * std::sqrt(y) * (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 2.0;
}

std::vector<ProfilePoint> Profile(const std::vector<Line>& lines, bool doublets,
                                  bool noisy = false) {
  unsigned seed = 7;
  std::vector<ProfilePoint> points;
  for (int i = 0; i <= 400; ++i) {
    const double x = 48.0 + 0.01 * i;
    double y = 20.0 + 2.0 * (x - 50.0);
    for (const Line& line : lines) {
      y += ShapeAt(line, x);
      if (doublets) {
        Line second = line;
        second.centre = KAlpha2TwoTheta(line.centre);
        second.height *= kKAlpha2HeightShare;
        y += ShapeAt(second, x);
      }
    }
    points.push_back({x, noisy ? y + Noise(y, seed) : y});
  }
  return points;
}

// A share at 0 or 1 is where the least squares stop, not a bound they creep along: each
// fit ends at the peak the profile was drawn from.
TEST(FitPeak, ConvergesToThePeakOfEveryShape) {
  struct Case {
    const char* name;
    Line peak;
    std::vector<Line> neighbours;
    bool doublets;
  };
  const std::vector<Case> cases = {
      {"Gaussian", {49.93, 900.0, 0.11, 0.0}, {}, false},
      {"Lorentzian", {49.93, 900.0, 0.11, 1.0}, {}, false},
      {"PseudoVoigt", {49.93, 900.0, 0.11, 0.3}, {}, false},
      {"GaussianBesideAGaussian", {49.93, 900.0, 0.11, 0.0}, {{50.2, 400.0, 0.12, 0.0}}, false},
      {"LorentzianBesideAPseudoVoigt", {49.93, 600.0, 0.11, 1.0}, {{50.2, 900.0, 0.1, 0.6}}, false},
      {"GaussianDoublet", {49.93, 900.0, 0.11, 0.0}, {}, true},
      {"LorentzianDoubletBesideAnother",
       {49.63, 900.0, 0.11, 1.0},
       {{50.2, 500.0, 0.1, 0.0}},
       true},
  };
  for (const Case& c : cases) {
    std::vector<Line> all = c.neighbours;
    all.push_back(c.peak);
    PeakFitRequest request;
    request.peak = {c.peak.centre + 0.02, 1.3 * c.peak.fwhm};
    for (const Line& n : c.neighbours)
      request.neighbours.push_back({n.centre - 0.01, n.fwhm});
    request.step = 0.01;
    request.kAlpha2 = c.doublets;
    const PeakFit fit = FitPeak(Profile(all, c.doublets), request);
    ASSERT_TRUE(fit.converged) << c.name;
    EXPECT_NEAR(fit.peak.centre, c.peak.centre, 1e-5 * c.peak.fwhm) << c.name;
    EXPECT_NEAR(fit.peak.fwhm, c.peak.fwhm, 1e-4 * c.peak.fwhm) << c.name;
    EXPECT_NEAR(fit.peak.Height(), c.peak.height, 1e-4 * c.peak.height) << c.name;
    EXPECT_NEAR(fit.peak.lorentzianHeight / fit.peak.Height(), c.peak.share, 1e-4) << c.name;
    EXPECT_NEAR(fit.residualRms, 0.0, 1e-4 * c.peak.height) << c.name;
  }
}

// On a noisy profile the least squares end at their minimum, a share at its bound included:
// a fit started again from where one ended stays there, to a small share of its su.
TEST(FitPeak, AFitStartedFromItsEndStaysThere) {
  for (const double share : {0.0, 0.4, 1.0}) {
    const std::vector<ProfilePoint> points =
        Profile({{49.93, 400.0, 0.11, share}, {50.25, 300.0, 0.12, 0.0}}, false, true);
    PeakFitRequest request;
    request.peak = {49.95, 0.14};
    request.neighbours = {{50.24, 0.1}};
    request.step = 0.01;
    const PeakFit first = FitPeak(points, request);
    request.peak = {first.peak.centre, first.peak.fwhm};
    request.neighbours.clear();
    for (const PeakShape& n : first.neighbours)
      request.neighbours.push_back({n.centre, n.fwhm});
    const PeakFit again = FitPeak(points, request);
    ASSERT_GT(first.centreSu, 0.0);
    EXPECT_NEAR(again.peak.centre, first.peak.centre, 0.1 * first.centreSu) << share;
    EXPECT_NEAR(again.peak.fwhm, first.peak.fwhm, 0.005 * first.peak.fwhm) << share;
  }
}

}  // namespace
}  // namespace pellum
