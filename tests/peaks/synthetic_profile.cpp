/*
 * Builds synthetic diffraction films for the peak-finder tests. Peak lists for silicon and other
 * phases are either placed with a film's shift and scale or set at fixed two-theta values. They
 * are fed to a SyntheticProfile, and MakeProfile samples that profile into points, adding a
 * background, optional K-alpha2 lines, Poisson noise and flat stretches. ProfileText then writes
 * the points out as a profile file's text. FilmPosition, ReferencePeaks and the background's x -
 * 60 all pivot on 60 degrees, and each random draw comes from std::mt19937_64 seeded by the
 * caller, so a given seed always yields the same profile.
 */
#include "tests/peaks/synthetic_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "app/reference_line_set.h"
#include "calib/fixed_notation.h"
#include "calib/reference_table.h"
#include "refs/reference_choice.h"

namespace pellum::testing {

double FilmPosition(std::size_t k, double shift, double scale) {
  // The scale term pivots at 60 degrees, so a line at 60 moves only by shift: with t = 28.44,
  // shift 0.1 and scale 0.001, the film shows 28.44 + 0.1 - 0.03156 = 28.508.
  const double t = ReferenceTable[k].twoTheta;
  return t + shift + scale * (t - 60.0);
}

LineSet BuiltInTable() {
  Reference reference;
  LineSet set;
  std::string error;
  // Either step reports failure only through its bool result; a test helper has no error path, so
  // it aborts rather than return an empty set.
  if (!ChooseReference(ReferenceRequest{}, reference, error) || !LineSetOf(reference, set, error))
    std::abort();
  return set;
}

std::vector<SyntheticPeak> SiliconPeaks(double shift, double scale, double height, double fwhm,
                                        double eta) {
  std::vector<SyntheticPeak> peaks;
  // One peak per ReferenceTable entry, in table order, so peaks[k] sits at FilmPosition(k, shift,
  // scale).
  for (std::size_t k = 0; k < ReferenceTable.size(); ++k) {
    peaks.push_back({FilmPosition(k, shift, scale), height, fwhm, eta});
  }
  return peaks;
}

std::vector<SyntheticPeak> FluoritePeaks(double cellRatio, double height, double fwhm,
                                         double extraShare) {
  struct Line {
    int squares;
    double share;  // of 1 1 1; < 0 for the lines silicon lacks
  };
  // squares is h^2 + k^2 + l^2, with 3 for 1 1 1; a negative share marks a line whose height is
  // taken from extraShare instead.
  const Line lines[] = {{3, 1.0},  {4, -1.0}, {8, 0.9},   {11, 0.3}, {12, -0.5},
                        {16, 0.1}, {19, 0.1}, {20, -0.5}, {24, 0.15}};
  const double degree = 3.14159265358979323846 / 180.0;
  // Bragg's law makes sin(theta) proportional to sqrt(squares) / a, so each line's sine is scaled
  // from that of 1 1 1 in the reference table.
  const double sin111 = std::sin(0.5 * ReferenceTable[0].twoTheta * degree);
  std::vector<SyntheticPeak> peaks;
  for (const Line& line : lines) {
    // For squares 8 and cellRatio 1 this gives sin111 * sqrt(8/3), the 2 2 0 line of a cell equal
    // to silicon's; a cellRatio above 1 moves every line to a lower angle.
    const double s = sin111 * std::sqrt(line.squares / 3.0) / cellRatio;
    const double share = line.share < 0.0 ? -line.share * extraShare : line.share;
    // eta is not given here, so it keeps SyntheticPeak's default of 0.5.
    peaks.push_back({2.0 * std::asin(s) / degree, share * height, fwhm});
  }
  return peaks;
}

namespace {

std::vector<SyntheticPeak> Scaled(std::initializer_list<std::pair<double, double>> lines,
                                  double height, double fwhm) {
  std::vector<SyntheticPeak> peaks;
  for (const auto& [at, share] : lines) {
    // Shares are on a scale of 100: at height 1000, a share of 22 gives 220, and a share of 100
    // gives the full height.
    peaks.push_back({at, share / 100.0 * height, fwhm});
  }
  return peaks;
}

}  // namespace

std::vector<SyntheticPeak> QuartzPeaks(double height, double fwhm) {
  return Scaled(
      {{20.86, 22}, {26.64, 100}, {36.54, 8}, {39.46, 8}, {40.29, 4}, {42.45, 6}, {45.79, 4},
       {50.14, 13}, {54.87, 4},   {55.28, 3}, {59.96, 9}, {64.03, 2}, {67.74, 6}, {68.14, 7},
       {68.28, 5},  {73.47, 2},   {75.66, 3}, {79.88, 2}, {81.49, 2}, {83.84, 1}},
      height, fwhm);
}

std::vector<SyntheticPeak> CorundumPeaks(double height, double fwhm) {
  return Scaled({{25.58, 45},
                 {35.15, 100},
                 {37.78, 21},
                 {41.68, 2},
                 {43.36, 66},
                 {52.55, 34},
                 {57.50, 89},
                 {61.30, 2},
                 {66.52, 23},
                 {68.21, 27},
                 {74.30, 2},
                 {76.87, 29},
                 {80.69, 2},
                 {84.36, 3},
                 {86.36, 2},
                 {86.50, 4},
                 {88.49, 6}},
                height, fwhm);
}

std::vector<SyntheticPeak> LanthanumHexaboridePeaks(double height, double fwhm) {
  return Scaled({{21.36, 60},
                 {30.38, 100},
                 {37.44, 45},
                 {43.51, 25},
                 {48.96, 30},
                 {53.99, 55},
                 {58.75, 25},
                 {63.22, 12},
                 {67.55, 20},
                 {71.75, 10},
                 {75.84, 18},
                 {79.78, 8},
                 {83.74, 10},
                 {87.55, 6}},
                height, fwhm);
}

std::vector<SyntheticPeak> SiliconNitridePeaks(double height, double fwhm) {
  return Scaled({{23.38, 35},
                 {27.05, 100},
                 {33.66, 95},
                 {36.07, 100},
                 {38.88, 10},
                 {41.41, 30},
                 {47.83, 15},
                 {49.92, 40},
                 {52.07, 20},
                 {57.83, 10},
                 {61.32, 20},
                 {64.17, 15},
                 {64.83, 15},
                 {70.08, 20},
                 {71.35, 25},
                 {72.48, 15},
                 {75.42, 10}},
                height, fwhm);
}

std::vector<SyntheticPeak> SiliconMolybdenumPeaks(double height, double fwhm) {
  return Scaled({{13.07, 100}, {21.42, 55}, {25.18, 30}, {30.52, 6}, {33.38, 11}, {37.67, 12}},
                height, fwhm);
}

std::vector<SyntheticPeak> BusySamplePeaks(std::uint64_t seed, std::size_t count,
                                           const std::vector<double>& avoid, double apart,
                                           double at, double atHeight, double fwhm) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> place(20.0, 95.0);
  // Heights are drawn uniformly in log between 300 and 6000, so each factor of height is about
  // equally likely.
  std::uniform_real_distribution<double> logHeight(std::log(300.0), std::log(6000.0));
  std::vector<SyntheticPeak> peaks;
  // Both draws happen on every pass, whether the candidate is kept or not, so a seed fixes the
  // whole candidate sequence; a candidate nearer than apart to any avoided position is dropped.
  while (peaks.size() < count) {
    const double x = place(random);
    const double height = std::exp(logHeight(random));
    if (std::all_of(avoid.begin(), avoid.end(), [&](double a) { return std::abs(x - a) >= apart; }))
      peaks.push_back({x, height, fwhm});
  }
  // The extra line is added after the loop and is not checked against avoid.
  peaks.push_back({at, atHeight, fwhm});
  return peaks;
}

std::vector<SyntheticPeak> ReferencePeaks(const std::vector<std::pair<double, double>>& lines,
                                          double shift, double scale, double height, double fwhm) {
  std::vector<SyntheticPeak> peaks;
  for (const auto& [t, intensity] : lines) {
    peaks.push_back({t + shift + scale * (t - 60.0), intensity / 100.0 * height, fwhm});
  }
  return peaks;
}

std::vector<ProfilePoint> MakeProfile(const SyntheticProfile& profile) {
  // A single generator serves both the step jitter and the Poisson noise, so the same seed and
  // settings reproduce the same points.
  std::mt19937_64 random(profile.seed);
  std::uniform_real_distribution<double> jitter(-profile.stepJitter, profile.stepJitter);
  std::vector<ProfilePoint> points;
  double summed = profile.start;
  for (std::size_t i = 0;; ++i) {
    // With decimalGrid, each x is computed afresh from i, so rounding does not accumulate;
    // otherwise x is the running sum, which carries the jitter and drifts in its last digits.
    const double x =
        profile.decimalGrid ? profile.start + static_cast<double>(i) * profile.step : summed;
    // Written as !(x <= end) so that a NaN position also ends the loop.
    if (!(x <= profile.end)) {
      break;
    }
    const double u = x - 60.0;
    double y = profile.background + profile.slope * u + profile.curvature * u * u;
    for (const SyntheticPeak& peak : profile.peaks) {
      // With z in units of fwhm, both the Gaussian exp(-4 ln2 z^2) and the Lorentzian 1/(1 + 4
      // z^2) equal 1 at the peak and 1/2 at z = 1/2, so height and fwhm hold for any eta.
      const double z = (x - peak.position) / peak.fwhm;
      y += peak.height * ((1.0 - peak.eta) * std::exp(-4.0 * std::log(2.0) * z * z) +
                          peak.eta / (1.0 + 4.0 * z * z));
      if (profile.kAlpha2) {
        // Bragg's law with copper's two wavelengths, written out apart from the finder's.
        const double half = 3.14159265358979323846 / 360.0;
        // half turns two-theta in degrees into theta in radians; a peak at 28.44 with copper's
        // ratio gives asin(1.002489 * sin 14.22 deg) = 14.256 deg, so its K-alpha2 line sits near
        // 28.51.
        const double at = std::asin(profile.kAlpha2Ratio * std::sin(peak.position * half)) / half;
        const double z2 = (x - at) / (peak.fwhm * profile.kAlpha2Widening);
        y += profile.kAlpha2Share * peak.height *
             ((1.0 - peak.eta) * std::exp(-4.0 * std::log(2.0) * z2 * z2) +
              peak.eta / (1.0 + 4.0 * z2 * z2));
      }
    }
    // Noise is drawn only after all peaks are summed; a negative value is clipped to 0 because a
    // Poisson mean cannot be negative.
    if (profile.poisson) {
      y = static_cast<double>(std::poisson_distribution<long>(std::max(y, 0.0))(random));
    }
    // Flats are applied after the noise, so their level stays exact; where flats overlap, the last
    // one in the list wins.
    for (const FlatStretch& flat : profile.flats) {
      y = x >= flat.from && x <= flat.to ? flat.level : y;
    }
    points.push_back({x, y});
    // summed advances even on a decimal grid, and jitter is drawn only when stepJitter is
    // positive, so without jitter the generator is used for noise alone.
    summed += profile.step * (1.0 + (profile.stepJitter > 0.0 ? jitter(random) : 0.0));
  }
  return points;
}

std::string ProfileText(const std::vector<ProfilePoint>& points) {
  // The header line comes first; each point then gives two-theta and counts one space apart, with
  // 5 and 1 passed to AppendFixed.
  std::string text = "2Theta  Counts   synthetic film\n";
  for (const ProfilePoint& p : points) {
    AppendFixed(text, p.twoTheta, 5);
    text += ' ';
    AppendFixed(text, p.intensity, 1);
    text += '\n';
  }
  return text;
}

}  // namespace pellum::testing
