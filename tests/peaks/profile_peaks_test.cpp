// Every peak of a profile: synthetic films with known peaks (laboratory and synchrotron
// widths, K-alpha doublets, overlaps, faint peaks, steep backgrounds), and the peak listing
// read back by the listing converter.
#include "peaks/profile_peaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "convert/listing_converter.h"
#include "peaks/film_peaks.h"
#include "peaks/profile_blends.h"
#include "tests/convert/convert_test_support.h"
#include "tests/peaks/synthetic_profile.h"

namespace pellum {
namespace {

using testing::SyntheticPeak;
using testing::SyntheticProfile;

struct PeaksCase {
  const char* name;
  SyntheticProfile profile;
  std::vector<double> found;        // where the film has a peak that must be found
  std::vector<double> absent = {};  // where nothing may be reported (K-alpha2, faint peaks)
  RadiationLines lines = RadiationLines::Auto;
  bool doublets = false;  // what Auto decides
};

SyntheticProfile Film(double start, double end, double step, double background,
                      std::vector<SyntheticPeak> peaks) {
  SyntheticProfile p;
  p.start = start;
  p.end = end;
  p.step = step;
  p.background = background;
  p.peaks = std::move(peaks);
  return p;
}

std::vector<PeaksCase> Cases() {
  std::vector<PeaksCase> cases = {
      {"Laboratory",
       Film(20, 60, 0.01, 100,
            {{25, 2000, 0.1},
             {31.2, 500, 0.1},
             {37, 120, 0.11},
             {45, 1000, 0.12},
             {52.3, 800, 0.12}}),
       {25, 31.2, 37, 45, 52.3}},
      // 1.8 and 1.2 widths apart, the middle one a shoulder of the tallest.
      {"Overlaps",
       Film(20, 40, 0.01, 100,
            {{30, 1000, 0.1},
             {30.18, 600, 0.1},
             {34, 1500, 0.15},
             {34.18, 700, 0.15},
             {34.36, 700, 0.15}}),
       {30, 30.18, 34, 34.18, 34.36}},
      {"Synchrotron",
       Film(5, 12, 0.001, 50, {{6.1, 3000, 0.006}, {8.4, 2000, 0.005}, {10.7, 900, 0.008}}),
       {6.1, 8.4, 10.7}},
      // Signal-to-noise 2 is noise; 12 is a peak.
      {"Faint",
       Film(20, 40, 0.01, 100, {{26, 20, 0.1}, {33, 120, 0.1}, {36, 3000, 0.1}}),
       {33, 36},
       {26}},
      {"SteepBackground",
       [] {
         SyntheticProfile p = Film(20, 50, 0.02, 3000, {{24, 1500, 0.15}, {41, 600, 0.15}});
         p.slope = -90;
         return p;
       }(),
       {24, 41}},
  };
  SyntheticProfile doublets =
      Film(25, 95, 0.01, 100, {{30, 1000, 0.1}, {50, 800, 0.1}, {70, 900, 0.12}, {88, 700, 0.14}});
  doublets.kAlpha2 = true;
  cases.push_back({"KAlpha12",
                   doublets,
                   {30, 50, 70, 88},
                   {KAlpha2TwoTheta(50), KAlpha2TwoTheta(70), KAlpha2TwoTheta(88)},
                   RadiationLines::Auto,
                   true});
  // Doublets interleaved: a pair 1.5 widths apart whose K-alpha2 lines fall between them
  // (one wide maximum), a pair as far apart as their doublet, a line where a taller one's
  // K-alpha2 stands, a faint line three widths below a tall one.
  SyntheticProfile crowded = Film(15, 95, 0.01, 100,
                                  {{17.865, 1400, 0.071},
                                   {17.976, 1000, 0.07},
                                   {30.74, 380, 0.087, 0.56},
                                   {30.85, 380, 0.088, 0.35},
                                   {50, 2000, 0.11},
                                   {62, 1500, 0.12},
                                   {70, 1800, 0.13},
                                   {76.2, 490, 0.141, 0.2},
                                   {76.647, 3860, 0.141, 0.42},
                                   {84.286, 2940, 0.149},
                                   {84.677, 1000, 0.146, 0.77},
                                   {90, 1500, 0.15}});
  crowded.kAlpha2 = true;
  cases.push_back({"KAlpha12Interleaved",
                   crowded,
                   {17.865, 17.976, 30.74, 30.85, 50, 62, 70, 76.2, 76.647, 84.286, 84.677, 90},
                   {KAlpha2TwoTheta(50), KAlpha2TwoTheta(62), KAlpha2TwoTheta(84.677)},
                   RadiationLines::Auto,
                   true});
  return cases;
}

TEST(FindProfilePeaks, FindsEveryPeakOnceAndNothingElse) {
  for (const PeaksCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    PeakSearchOptions options;
    options.radiationLines = c.lines;
    const ProfilePeaks found = FindProfilePeaks(testing::MakeProfile(c.profile), options);
    EXPECT_EQ(found.kAlpha2, c.doublets);
    for (double at : c.found) {
      int near = 0;
      for (const ProfilePeak& p : found.peaks) {
        if (std::abs(p.position - at) < 0.5 * p.fwhm) {
          ++near;
          // Within three su, and the su no more than a tenth of the width.
          EXPECT_NEAR(p.position, at, std::max(3.0 * p.su, 0.2 * c.profile.step)) << at;
          EXPECT_LT(p.su, 0.1 * p.fwhm) << at;
        }
      }
      EXPECT_EQ(near, 1) << at;
    }
    for (double at : c.absent)
      for (const ProfilePeak& p : found.peaks)
        EXPECT_GT(std::abs(p.position - at), 0.5 * p.fwhm) << at;
    EXPECT_EQ(found.peaks.size(), c.found.size());
  }
}

// Films drawn at random as a lab's are: forty to sixty lines of signal-to-noise 2 to 300,
// widths growing with angle, any shape, on a sloping background; laboratory widths with and
// without K-alpha2, and a synchrotron's. Of the lines five times their noise and a width
// from any other, 90 % found over these three films each (the first three are harder than most
// of fifty, which give 95.6 % to 98.4 %: docs/peak-search.md), within two su for 85 %;
// under 2 % of the peaks reported where the film has none; the doublets told.
TEST(FindProfilePeaks, FindsTheClearLinesOfCrowdedFilms) {
  struct Kind {
    const char* name;
    double start, end, step, narrow, wide;
    bool kAlpha2;
    int lines;
  };
  const Kind kinds[] = {{"Laboratory", 15, 95, 0.01, 0.07, 0.16, false, 45},
                        {"LaboratoryKAlpha12", 15, 95, 0.01, 0.07, 0.16, true, 45},
                        {"Synchrotron", 5, 25, 0.001, 0.004, 0.01, false, 60}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    int clear = 0, found = 0, within = 0, reported = 0, spurious = 0;
    for (std::uint64_t film = 0; film < 3; ++film) {
      std::mt19937_64 draw(1000 * film + 7);
      std::uniform_real_distribution<double> u(0.0, 1.0);
      SyntheticProfile p = Film(kind.start, kind.end, kind.step, 50 + 400 * u(draw), {});
      p.slope = (u(draw) - 0.5) * 4;
      p.curvature = 0.02 * u(draw);
      p.kAlpha2 = kind.kAlpha2;
      p.seed = 77 + film;
      const auto background = [&](double t) {
        return std::max(5.0, p.background + p.slope * (t - 60) + p.curvature * (t - 60) * (t - 60));
      };
      for (int i = 0; i < kind.lines; ++i) {
        const double at = kind.start + 1 + (kind.end - kind.start - 2) * u(draw);
        const double snr = 2.0 * std::pow(150.0, u(draw));
        const double width =
            kind.narrow + (kind.wide - kind.narrow) * (at - kind.start) / (kind.end - kind.start);
        p.peaks.push_back({at, snr * std::sqrt(background(at)), width, u(draw)});
      }
      const ProfilePeaks result = FindProfilePeaks(testing::MakeProfile(p), {});
      EXPECT_EQ(result.kAlpha2, kind.kAlpha2);
      for (const SyntheticPeak& line : p.peaks) {
        double apart = HUGE_VAL;
        for (const SyntheticPeak& other : p.peaks)
          if (&other != &line)
            apart = std::min(
                apart, std::abs(other.position - line.position) / std::max(other.fwhm, line.fwhm));
        if (line.height < 5.0 * std::sqrt(background(line.position)) || apart < 1.0)
          continue;
        ++clear;
        for (const ProfilePeak& q : result.peaks)
          if (std::abs(q.position - line.position) < 0.5 * line.fwhm) {
            ++found;
            within += std::abs(q.position - line.position) <= 2.0 * q.su;
            break;
          }
      }
      for (const ProfilePeak& q : result.peaks) {
        ++reported;
        spurious += std::none_of(p.peaks.begin(), p.peaks.end(), [&](const SyntheticPeak& line) {
          return std::abs(q.position - line.position) < 0.5 * line.fwhm;
        });
      }
    }
    EXPECT_GE(found, 0.9 * clear) << found << " of " << clear;
    EXPECT_GE(within, 0.85 * found) << within << " of " << found;
    EXPECT_LE(spurious, 0.02 * reported) << spurious << " of " << reported;
  }
}

// A fuzzer's profile (a text's bytes read as a grid of counts, fitted as K-alpha doublets)
// where a blend's refit moved a peak past its neighbour and onto it: the peaks came out out
// of order, one line twice. The input is kept as the fuzzer gave it.
TEST(FindProfilePeaks, KeepsItsPeaksInOrderAndEachOnceWhenARefitPassesANeighbour) {
  const std::string bytes =
      testing::ReadFile(PELLUM_TEST_DATA_DIR "/peaks/blend_refit_passes_neighbour.bin");
  ASSERT_GT(bytes.size(), 3u);
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  std::vector<ProfilePoint> points;
  for (std::size_t k = 3; k + 1 < bytes.size(); k += 2)
    points.push_back({10.0 + 0.3 * byte(1) + (0.002 + 0.0002 * byte(2)) * ((k - 3) / 2),
                      static_cast<double>(byte(k) | (byte(k + 1) << 8))});
  PeakSearchOptions options;
  options.radiationLines = RadiationLines::KAlpha12;
  const ProfilePeaks found = FindProfilePeaks(points, options);
  ASSERT_GE(found.peaks.size(), 2u);
  for (std::size_t k = 1; k < found.peaks.size(); ++k) {
    const ProfilePeak& a = found.peaks[k - 1];
    const ProfilePeak& b = found.peaks[k];
    EXPECT_GT(b.position - a.position, 0.5 * std::min(a.fwhm, b.fwhm)) << a.position;
  }
}

// With doublets, a lower peak at a taller one's K-alpha2 spot is that K-alpha2; one that is
// itself a K-alpha2 takes no line with it (a fluorite's 4 0 0 at a corundum line's K-alpha2's
// own K-alpha2 spot).
TEST(SettleFits, DropsEachKAlpha2OnceTallestFirst) {
  const auto peak = [](double at, double height) {
    FittedPeak f;
    f.peak = {at, height, 0.12, 0.0, 100.0, 0.001, 0.0};
    return f;
  };
  const double a = 68.2419;
  const double b = KAlpha2TwoTheta(a);
  const double c = KAlpha2TwoTheta(b) + 0.01;
  struct Case {
    const char* name;
    std::vector<FittedPeak> peaks;
    std::vector<double> kept;
  };
  const std::vector<Case> cases = {
      {"KAlpha2", {peak(a, 750), peak(b, 400)}, {a}},
      {"ALineAtAKAlpha2sSpot", {peak(a, 750), peak(b, 490), peak(c, 460)}, {a, c}},
      {"TallerThanAtItsSpot", {peak(a, 400), peak(b, 750)}, {a, b}},
  };
  PeakSearchOptions o;
  o.kAlpha2 = true;
  for (Case c : cases) {
    SettleFits(c.peaks, o);
    std::vector<double> kept;
    for (const FittedPeak& f : c.peaks)
      kept.push_back(f.peak.position);
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

// The progress is told shares rising from 0 to under 1, over both searches of Auto; told
// to stop, the search stops there and finds nothing.
TEST(FindProfilePeaks, TellsItsProgressAndStopsWhenTold) {
  SyntheticProfile doublets =
      Film(25, 95, 0.01, 100, {{30, 1000, 0.1}, {50, 800, 0.1}, {70, 900, 0.12}, {88, 700, 0.14}});
  doublets.kAlpha2 = true;
  const std::vector<ProfilePoint> points = testing::MakeProfile(doublets);
  for (const int stopAt : {-1, 0, 5}) {
    SCOPED_TRACE(stopAt);
    std::vector<double> told;
    PeakSearchOptions options;
    options.progress = [&](double share) {
      told.push_back(share);
      return static_cast<int>(told.size()) != stopAt + 1;
    };
    const ProfilePeaks found = FindProfilePeaks(points, options);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GE(told.front(), 0.0);
    EXPECT_LT(told.back(), 1.0);
    EXPECT_EQ(found.stopped, stopAt >= 0);
    EXPECT_EQ(found.peaks.size(), stopAt >= 0 ? 0u : 4u);
    if (stopAt < 0)
      EXPECT_GT(told.back(), 0.5);  // the doublets' search told too
    else
      EXPECT_EQ(told.size(), static_cast<std::size_t>(stopAt + 1));
  }
}

// The listing the converter reads: two-theta first, the intensity (per cent of the highest)
// fifth; converted with a1 = 0.1 the rows give each peak 0.1 higher.
TEST(WritePeakListing, ReadsBackThroughTheListingConverter) {
  const std::vector<ProfilePeak> peaks = {{28.44170, 1000, 0.1, 108.52, 250, 0.0003, 20},
                                          {47.30312, 550, 0.12, 70.1, 120, 0.0009, 18}};
  std::ostringstream listing;
  WritePeakListing(listing, peaks, 1.5405929);
  EXPECT_EQ(listing.str(),
            "2-Theta d(A) BG Height I% Area FWHM SU\n"
            "28.44170 3.135618 20.0 1000.0 100.0 108.52 0.1000 0.00030\n"
            "47.30312 1.920108 18.0 550.0 55.0 70.10 0.1200 0.00090\n");
  std::istringstream in(listing.str());
  std::ostringstream out;
  EXPECT_EQ(ConvertListing(in, out, "/lab/film.dat", {0.0, 0.1, 1.0, 0.0}),
            ConversionOutcome::Converted);
  EXPECT_EQ(out.str(),
            "/lab/film.dat\n0 0 0   28.541700     100.0\n0 0 0   47.403120      55.0\n0 0 0\n");
}

}  // namespace
}  // namespace pellum
