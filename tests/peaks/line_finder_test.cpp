// The finder of any reference's lines on synthetic films whose lines are known: every line
// of some strength found where the film puts it, and the sets of another phase refused.
#include "peaks/line_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "app/reference_line_set.h"
#include "calib/hkl_text.h"
#include "calib/reference_table.h"
#include "peaks/blend_checks.h"
#include "peaks/line_readings.h"
#include "peaks/line_set_check.h"
#include "peaks/look_alike_evidence.h"
#include "peaks/peak_candidates.h"
#include "peaks/peak_widths.h"
#include "refs/radiation.h"
#include "refs/reference_choice.h"
#include "tests/peaks/synthetic_profile.h"

namespace pellum {
namespace {

using testing::MakeProfile;
using testing::ReferencePeaks;
using testing::SyntheticPeak;
using testing::SyntheticProfile;

Reference Chosen(const std::string& standard, const std::string& radiation,
                 std::optional<std::string> lattice = std::nullopt) {
  ReferenceRequest request;
  request.standard = standard;
  request.radiation = radiation;
  request.lattice = lattice;
  Reference reference;
  std::string error;
  EXPECT_TRUE(ChooseReference(request, reference, error)) << error;
  return reference;
}

LineSet SetOf(const Reference& reference) {
  LineSet set;
  std::string error;
  EXPECT_TRUE(LineSetOf(reference, set, error)) << error;
  return set;
}

std::vector<std::pair<double, double>> LinesOf(const Reference& reference, double weakest = 0.0) {
  std::vector<std::pair<double, double>> lines;
  for (const ReferenceLine& line : reference.lines) {
    if (line.intensity >= weakest)
      lines.emplace_back(line.twoTheta, line.intensity);
  }
  return lines;
}

SyntheticProfile Film(const Reference& reference, double shift, double scale, double step,
                      double fwhm, bool kAlpha2, double weakest = 0.0) {
  SyntheticProfile p;
  p.start = 10.0;
  p.end = 99.0;
  p.step = step;
  p.background = 200.0;
  p.peaks = ReferencePeaks(LinesOf(reference, weakest), shift, scale, 20000.0, fwhm);
  p.kAlpha2 = kAlpha2;
  const Radiation* radiation = FindRadiation(reference.radiation);
  p.kAlpha2Ratio = radiation->kAlpha2 / radiation->wavelength;
  return p;
}

// The acceptance: every line of 3 % or more within 0.005 degree of where the film puts it, and
// within a third of the width for peaks narrower than 0.015 degree.
TEST(LineFinder, FindsEveryLineOfSomeStrength) {
  struct Case {
    const char* standard;
    const char* radiation;
    double shift, scale, step, fwhm;
    bool kAlpha2;
    // A tube's K-alpha2, wider and lower than K-alpha1's half (0: as wide, half as high):
    // the doublet, blended at low angle, resolved at high angle, is told where resolved.
    double kAlpha2Widening = 0.0;
    // Lines from this intensity on are found (a weaker line whose own K-alpha2 stands on a
    // stronger neighbour's K-alpha1, corundum's 1 2 2 beside 0 1 8, may be lost in it).
    double weakest = 3.0;
    double shownFrom = 0.0;  // the profile's weakest line: a short wavelength's are many
  };
  const Case cases[] = {
      {"al2o3-676a", "cu", 0.02, 0.0, 0.0086, 0.06, true, 1.3, 5.0},
      {"al2o3-676a", "cu", -0.05, 0.0005, 0.01, 0.05, true, 1.2, 5.0},
      {"si-640e", "cu", 0.0, 0.0, 0.01, 0.06, true, 1.3},
      {"lab6-660c", "cu", 0.05, 0.0, 0.005, 0.05, true, 1.25},
      {"si-640e", "cr", 0.21, -0.0015, 0.01, 0.08, false},
      {"si-640e", "cr", -0.35, 0.001, 0.02, 0.12, true},
      {"si-640e", "cu", 0.1, 0.0, 0.01, 0.1, true},
      {"lab6-660c", "cu", 0.3, -0.002, 0.01, 0.08, false},
      {"lab6-660c", "cu", -0.12, 0.0015, 0.01, 0.1, true},
      {"lab6-660c", "co", 0.05, 0.0, 0.01, 0.08, false},
      {"al2o3-676a", "cu", 0.18, 0.001, 0.01, 0.07, false},
      {"ceo2-674b", "cu", -0.06, -0.001, 0.01, 0.1, true},
      {"ceo2-674b", "fe", 0.15, 0.0, 0.01, 0.09, false},
      // A synchrotron's or a high-resolution instrument's narrow peaks at fine steps.
      {"lab6-660c", "ag", -0.002, 0.0, 0.001, 0.006, false, 0.0, 3.0, 0.5},
      {"si-640e", "mo", 0.01, 0.0001, 0.0005, 0.003, false, 0.0, 3.0, 0.5},
      {"al2o3-676a", "mo", -0.004, 0.0, 0.002, 0.008, false, 0.0, 3.0, 0.5},
      {"ceo2-674b", "cu", 0.02, 0.0, 0.001, 0.01, true},
  };
  for (const Case& c : cases) {
    const Reference reference = Chosen(c.standard, c.radiation);
    SyntheticProfile p = Film(reference, c.shift, c.scale, c.step, c.fwhm, c.kAlpha2, c.shownFrom);
    if (c.kAlpha2Widening > 0.0) {
      p.kAlpha2Widening = c.kAlpha2Widening;
      p.kAlpha2Share = 0.5 / c.kAlpha2Widening;
    }
    const double limit = std::min(0.005, c.fwhm / 3.0);
    const LineSearch search = FindReferenceLines(MakeProfile(p), SetOf(reference));
    const std::string name =
        std::string(c.standard) + " " + c.radiation + (c.kAlpha2 ? " K-alpha1+2" : " K-alpha1");
    EXPECT_FALSE(search.Refused()) << name << ": " << RefusalText(search, SetOf(reference));
    EXPECT_EQ(search.kAlpha2, c.kAlpha2) << name;
    ASSERT_EQ(search.lines.size(), reference.lines.size()) << name;
    for (std::size_t k = 0, shown = 0; k < reference.lines.size(); ++k) {
      const ReferenceLine& line = reference.lines[k];
      if (line.intensity < c.shownFrom)
        continue;
      const double at = p.peaks[shown++].position;
      if (line.intensity < c.weakest || line.twoTheta + c.shift > p.end - 1.0 ||
          line.twoTheta + c.shift < p.start + 1.0)
        continue;
      const ReflectionSearch& r = search.lines[k];
      const std::string hkl = HklText(line.h, line.k, line.l);
      ASSERT_TRUE(r.Found()) << name << ": " << hkl << " "
                             << NotFoundText(search, SetOf(reference), k);
      EXPECT_NEAR(r.position, at, limit) << name << ": " << hkl;
    }
  }
}

// NoneFound: no line, and so no set to refuse (the refusal says that none was found).
enum class Expect { Accepted, Refused, NoneFound };

// Profiles of another phase, or lacking what the reference must show, calibrate nothing;
// weak lines missing, or a weak line drowned by a sample's, refuse nothing.
TEST(LineFinder, TheReferencesLinesOrNone) {
  const Reference si = Chosen("si-640e", "cu");
  const Reference table = Chosen("si", "cu");
  const Reference lab6 = Chosen("lab6-660c", "cu");
  const Reference ceo2 = Chosen("ceo2-674b", "cu");
  const Reference corundum = Chosen("al2o3-676a", "cu");
  // A fluorite-type oxide 1 % larger than the standard, and one of silicon's very size.
  const Reference ceo2Larger = Chosen("ceo2-674b", "cu", "5.4658");
  const Reference fluoriteSiSize = Chosen("ceo2-674b", "cu", "5.431179");
  // Corundum's kind on a cell 4 % larger: eskolaite, Cr2O3.
  const Reference eskolaite = Chosen("al2o3-676a", "cu", "4.959,13.594");
  auto profile = [](const Reference& shown, double weakest = 0.0,
                    std::optional<std::size_t> without = std::nullopt,
                    std::optional<std::pair<std::size_t, double>> boosted = std::nullopt,
                    double shift = 0.15) {
    SyntheticProfile p;
    p.start = 10.0;
    p.end = 101.0;
    p.background = 200.0;
    p.decimalGrid = true;
    std::vector<std::pair<double, double>> lines;
    for (std::size_t k = 0; k < shown.lines.size(); ++k) {
      double intensity = shown.lines[k].intensity;
      if (boosted && boosted->first == k)
        intensity = boosted->second;
      if (intensity >= weakest && without != k)
        lines.emplace_back(shown.lines[k].twoTheta, intensity);
    }
    p.peaks = ReferencePeaks(lines, shift, 0.0, 20000.0, 0.08);
    return MakeProfile(p);
  };
  // Flat at level from `from` on, without noise; the lines of shown below it.
  auto flat = [&profile](double level, double from = 0.0, const Reference* shown = nullptr) {
    std::vector<ProfilePoint> points = shown ? profile(*shown) : profile(Reference{});
    for (ProfilePoint& point : points)
      point.intensity = point.twoTheta >= from ? level : point.intensity;
    return points;
  };
  // Silicon's 1 1 1 and 2 2 0 alone in a profile that ends at 50 degrees, or among a sample's
  // peaks every 0.37 degree, of which two would match any two lines by chance.
  auto twoLines = [&](bool busy) {
    SyntheticProfile p;
    p.start = 20.0;
    p.end = 50.0;
    p.background = 200.0;
    p.peaks = ReferencePeaks({{28.442, 100.0}, {47.303, 60.0}}, 0.15, 0.0, 20000.0, 0.08);
    for (double x = 26.9; busy && x < 49.0; x += 0.37)
      p.peaks.push_back({x, 3000.0, 0.08});
    return MakeProfile(p);
  };
  struct Case {
    const char* name;
    std::vector<ProfilePoint> points;
    const Reference* searched;
    Expect expect;
    SetRefusal refusal = SetRefusal::None;
    double lastReading = 100.0;  // no line is found above it
  };
  const Case cases[] = {
      {"silicon searched as LaB6", profile(si), &lab6, Expect::Refused},
      {"LaB6 searched as silicon", profile(lab6), &si, Expect::Refused},
      {"CeO2 searched as corundum", profile(ceo2), &corundum, Expect::Refused},
      // 0.36 % larger, within a film's scale of CeO2's lines, but without its 2 0 0.
      {"silicon searched as CeO2", profile(si), &ceo2, Expect::Refused,
       SetRefusal::StrongLinesMissing},
      {"eskolaite searched as corundum", profile(eskolaite), &corundum, Expect::Refused},
      {"a fluorite-type cell 1 % larger searched as CeO2", profile(ceo2Larger), &ceo2,
       Expect::Refused},
      {"a fluorite-type phase of silicon's size searched as silicon", profile(fluoriteSiSize), &si,
       Expect::Refused, SetRefusal::LookAlikeLines},
      {"LaB6 without its strongest line, 1 1 0", profile(lab6, 0.0, 1), &lab6, Expect::Refused,
       SetRefusal::NotStrongest},
      {"silicon searched as the built-in table", profile(si), &table, Expect::Accepted},
      {"LaB6 searched as the built-in table", profile(lab6), &table, Expect::Refused},
      {"a fluorite-type phase of silicon's size searched as the built-in table",
       profile(fluoriteSiSize), &table, Expect::Refused, SetRefusal::LookAlikeLines},
      // As a sample without silicon offers peaks near three of its lines, but none at 2 2 0.
      {"silicon without 2 2 0 searched as the built-in table", profile(si, 0.0, 1), &table,
       Expect::Refused, SetRefusal::StrongLinesMissing},
      {"LaB6 without its lines below 5 %", profile(lab6, 5.0), &lab6, Expect::Accepted},
      {"corundum without its lines below 5 %", profile(corundum, 5.0), &corundum, Expect::Accepted},
      {"corundum's faint 0 0 6 drowned by a sample line",
       profile(corundum, 0.0, std::nullopt, std::pair<std::size_t, double>{3, 80.0}), &corundum,
       Expect::Accepted},
      {"CeO2 itself", profile(ceo2), &ceo2, Expect::Accepted},
      {"LaB6 0.5 degree up, its 3 2 2 beyond 100 degrees",
       profile(lab6, 0.0, std::nullopt, std::nullopt, 0.5), &lab6, Expect::Accepted},
      {"silicon's two lines alone", twoLines(false), &table, Expect::Accepted},
      {"silicon's two lines among a sample's every 0.37 degree", twoLines(true), &table,
       Expect::Refused, SetRefusal::ChanceLines},
      {"LaB6 on a constant 1000", flat(1000.0), &lab6, Expect::NoneFound},
      {"corundum on a constant 1e-5", flat(1e-5), &corundum, Expect::NoneFound},
      {"LaB6 flat at 200 above 85 degrees", flat(200.0, 85.0, &lab6), &lab6, Expect::Accepted,
       SetRefusal::None, 85.0},
      {"corundum flat at 20000 above 80 degrees", flat(20000.0, 80.0, &corundum), &corundum,
       Expect::Accepted, SetRefusal::None, 80.0},
  };
  for (const Case& c : cases) {
    const LineSet set = SetOf(*c.searched);
    const LineSearch search = FindReferenceLines(c.points, set);
    const bool refused = search.Refused() || search.FoundCount() < 2;
    EXPECT_EQ(refused, c.expect != Expect::Accepted) << c.name << ": " << RefusalText(search, set);
    if (c.expect == Expect::NoneFound) {
      EXPECT_FALSE(search.Refused()) << c.name << ": " << RefusalText(search, set);
      EXPECT_EQ(search.FoundCount(), 0) << c.name;
    }
    if (c.refusal != SetRefusal::None) {
      EXPECT_EQ(search.check.refusal, c.refusal) << c.name << ": " << RefusalText(search, set);
    }
    if (search.Refused()) {
      EXPECT_EQ(search.FoundCount(), 0) << c.name << ": a refused set keeps no line found";
    }
    for (const ReflectionSearch& r : search.lines) {
      EXPECT_TRUE(!r.Found() || r.position < c.lastReading)
          << c.name << ": no reading at " << r.position;
    }
  }
}

// A profile that gives fewer than two lines says why, in the terms of its strongest line there.
TEST(LineFinder, SaysWhyTooFewLinesWereFound) {
  const Reference lab6 = Chosen("lab6-660c", "cu");
  const LineSet set = SetOf(lab6);
  auto film = [&](double step, double fwhm) {
    return MakeProfile(Film(lab6, 0.0, 0.0, step, fwhm, false));
  };
  SyntheticProfile flat = Film(lab6, 0.0, 0.0, 0.01, 0.1, false);
  flat.peaks.clear();
  flat.poisson = false;
  FinderOptions filmFloor;
  filmFloor.minFwhm = 0.01;  // a film's least width, which a synchrotron's peaks are not
  struct Case {
    const char* name;
    std::vector<ProfilePoint> points;
    FinderOptions options;
    std::string said;  // how the reason begins
  };
  const Case cases[] = {
      {"peaks narrower than the step",
       film(0.005, 0.002),
       {},
       "the peaks are narrower than 0.0050 degree, the least this profile's step and clear peaks "
       "allow: 1 1 0 at 30.38"},
      {"a synchrotron's peaks held to a film's width", film(0.001, 0.006), filmFloor,
       "the peaks are narrower than 0.0100 degree"},
      {"a flat profile",
       MakeProfile(flat),
       {},
       "no line within 0.60 degree of 30.39, where 1 1 0 is looked for"},
  };
  for (const Case& c : cases) {
    const LineSearch search = FindReferenceLines(c.points, set, c.options);
    EXPECT_LT(search.FoundCount(), 2) << c.name;
    const std::string why = FewLinesText(search, set);
    EXPECT_EQ(why.rfind(c.said, 0), 0u) << c.name << ": " << why;
  }
  // Found at the profile's own widths, the same synchrotron's lines give no reason.
  EXPECT_EQ(FewLinesText(FindReferenceLines(film(0.001, 0.006), set), set), "");
}

// The profile's own widths: its clear peaks' width, whatever the instrument, and neither noise
// nor spikes narrower than two steps taken for peaks.
TEST(LineFinder, ProfileWidthsFollowTheClearPeaks) {
  auto profile = [](double step, double fwhm, double height, bool spikes = false) {
    SyntheticProfile p = Film(Chosen("lab6-660c", "ag"), 0.0, 0.0, step, fwhm, false, 0.5);
    p.end = 40.0;
    for (SyntheticPeak& peak : p.peaks)
      peak.height *= height / 20000.0;
    std::vector<ProfilePoint> points = MakeProfile(p);
    for (std::size_t i = 500; spikes && i < points.size(); i += 997)
      points[i].intensity += 50000.0;  // counts gone wrong, one point each
    return points;
  };
  struct Case {
    const char* name;
    std::vector<ProfilePoint> points;
    double clear;  // 0: no clear peak
    double step;
  };
  const Case cases[] = {
      {"a film's peaks", profile(0.01, 0.1, 20000.0), 0.1, 0.01},
      {"a synchrotron's peaks", profile(0.001, 0.006, 20000.0), 0.006, 0.001},
      {"a synchrotron's peaks and spikes", profile(0.001, 0.006, 20000.0, true), 0.006, 0.001},
      {"peaks at one and a half steps", profile(0.002, 0.003, 20000.0), 0.003, 0.002},
      {"noise alone", profile(0.001, 0.006, 0.0), 0.0, 0.001},
  };
  for (const Case& c : cases) {
    const ProfileWidths widths = MeasureProfileWidths(c.points, 0.75);
    if (c.clear == 0.0) {
      EXPECT_EQ(widths.clear, 0.0) << c.name;
      EXPECT_EQ(widths.Narrowest(c.step), 2.0 * c.step) << c.name;
      EXPECT_EQ(widths.Smoothing(c.step), 0.02) << c.name;
      continue;
    }
    // Measured on the profile smoothed over 1.2 steps, a little wider than they are.
    EXPECT_GT(widths.clear, 0.8 * c.clear) << c.name;
    EXPECT_LT(widths.clear, 1.4 * c.clear + c.step) << c.name;
    EXPECT_LE(widths.Narrowest(c.step), std::max(c.step, 0.6 * c.clear)) << c.name;
    EXPECT_GE(widths.Narrowest(c.step), c.step) << c.name;
    EXPECT_LE(widths.Smoothing(c.step), std::max(0.5 * widths.clear, 1.2 * c.step)) << c.name;
  }
}

// The whole profile's scan gives each zone what the zone's own points give, bit for bit: steps,
// noise and candidates, on an even and an uneven step.
TEST(LineFinder, AScanOfTheProfileGivesEachZoneItsOwn) {
  for (double jitter : {0.0, 0.4}) {
    SyntheticProfile p = Film(Chosen("al2o3-676a", "mo"), 0.01, 0.0, 0.002, 0.008, false, 0.5);
    p.end = 40.0;
    p.stepJitter = jitter;
    const std::vector<ProfilePoint> points = MakeProfile(p);
    ProfileScan scan(points);
    for (std::size_t from : {0, 1500, 4000, 9000}) {
      const std::span<const ProfilePoint> zone = std::span(points).subspan(from, 2600);
      const std::string name = "jitter " + std::to_string(jitter) + " from " + std::to_string(from);
      EXPECT_EQ(scan.StepOf(zone), TypicalStep(zone)) << name;
      const double noise = NoiseLevel(zone);
      EXPECT_EQ(scan.NoiseOf(zone), noise) << name;
      // Candidates a whole reach and smoothing inside the zone's edges.
      const double low = zone.front().twoTheta + 0.8;
      const double high = zone.back().twoTheta - 0.8;
      const double halfWidth = std::max(0.004, 1.2 * TypicalStep(zone));
      std::span<const double> values;
      std::span<const double> factors;
      ASSERT_TRUE(scan.SmoothedPart(zone, halfWidth, values, factors) || jitter > 0.0) << name;
      if (values.empty())
        continue;  // an uneven step's zones differ in their step, and so in their smoothing
      const std::vector<PeakCandidate> own =
          FindPeakCandidates(zone, low, high, 0.75, noise, 3.0, 0.004);
      const std::vector<PeakCandidate> shared =
          FindSmoothedCandidates(zone, values, factors, low, high, 0.75, noise, 3.0);
      ASSERT_EQ(shared.size(), own.size()) << name;
      ASSERT_FALSE(own.empty()) << name;
      for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(shared[i].centre, own[i].centre) << name;
        EXPECT_EQ(shared[i].fwhm, own[i].fwhm) << name;
        EXPECT_EQ(shared[i].strength, own[i].strength) << name;
      }
    }
  }
}

// The look-alike lines: silicon's where a fluorite-type cell of its size has them, with their
// intensities in that cell of one atom (1 1 1 100), none for a standard whose look-alikes
// differ by their cell.
TEST(LineFinder, LookAlikeLines) {
  struct Case {
    const char* standard;
    std::vector<std::string> first;  // the first look-alike lines, in order of two-theta
    std::vector<double> intensities;
  };
  const Case cases[] = {
      {"si-640e", {"2 0 0", "2 2 2", "4 2 0"}, {49.1, 11.5, 15.0}},
      {"si", {"2 0 0", "2 2 2", "4 2 0"}, {49.1, 11.5, 15.0}},
      {"al2o3-676a", {}, {}},
      {"lab6-660c", {}, {}},
      {"ceo2-674b", {}, {}},
  };
  for (const Case& c : cases) {
    const LineSet set = SetOf(Chosen(c.standard, "cu"));
    ASSERT_GE(set.lookAlike.size(), c.first.size()) << c.standard;
    if (c.first.empty()) {
      EXPECT_TRUE(set.lookAlike.empty()) << c.standard;
    }
    for (std::size_t i = 0; i < c.first.size(); ++i) {
      EXPECT_EQ(HklText(set.lookAlike[i].h, set.lookAlike[i].k, set.lookAlike[i].l), c.first[i])
          << c.standard;
      EXPECT_NEAR(set.lookAlike[i].intensity, c.intensities[i], 0.1 * c.intensities[i])
          << c.standard << " " << c.first[i];
    }
  }
}

// A look-alike phase shows itself by two or more of its own lines in proportion, one strong;
// one sample line at one of its places, lines far stronger than it makes them, or its
// strongest own line missing show no such phase. Silicon's 1 1 1 of area 100 beside a
// fluorite-type cell's 2 0 0 (49), 2 2 2 (11.5) and 4 2 0 (15).
TEST(LineFinder, LookAlikePhaseNeedsConsistentLines) {
  struct Case {
    const char* name;
    std::vector<double> areas;
    std::optional<std::size_t> shown;
  };
  const Case cases[] = {
      {"CeO2's proportions", {29, 8, 9}, 0},
      {"2 0 0 and 2 2 2 only", {25, 7, 0}, 0},
      {"2 0 0 alone", {30, 0, 0}, std::nullopt},
      {"2 0 0 far stronger than the phase makes it", {300, 8, 9}, std::nullopt},
      {"2 2 2 and 4 2 0 without 2 0 0", {0, 9, 10}, std::nullopt},
      {"2 2 2 and 4 2 0 in one proportion, 2 0 0 in another", {29, 20, 25}, 2},
      {"three lines in one proportion within 2.5", {40, 6, 12}, 0},
      {"lines of two proportions", {40, 1, 0}, std::nullopt},
      {"none strong", {15, 4, 5}, std::nullopt},
      {"a weak 2 0 0 whose 2 2 2 and 4 2 0 would be faint", {10, 0, 0}, std::nullopt},
  };
  const double intensities[] = {49.0, 11.5, 15.0};
  for (const Case& c : cases) {
    std::vector<LookAlikeEvidence> lines;
    for (std::size_t k = 0; k < c.areas.size(); ++k)
      lines.push_back({c.areas[k], intensities[k]});
    EXPECT_EQ(LookAlikePhaseShown(lines, 100.0), c.shown) << c.name;
  }
  // Intensities not known (0) show nothing; nor does a set without a line found.
  const std::vector<LookAlikeEvidence> unknown = {{30, 0}, {8, 0}};
  EXPECT_EQ(LookAlikePhaseShown(unknown, 100.0), std::nullopt);
  const std::vector<LookAlikeEvidence> some = {{29, 49}, {8, 11.5}};
  EXPECT_EQ(LookAlikePhaseShown(some, 0.0), std::nullopt);
}

// The built-in table as the finder takes it: its six lines at the table's two-theta exactly,
// silicon's intensities, the fluorite-type lines of its own cell, copper's K-alpha2.
TEST(LineFinder, BuiltInTableIsALineSet) {
  const LineSet set = testing::BuiltInTable();
  ASSERT_EQ(set.lines.size(), ReferenceTable.size());
  const double intensities[] = {100.0, 64.5, 37.5, 9.7, 14.3, 19.6};
  for (std::size_t k = 0; k < ReferenceTable.size(); ++k) {
    EXPECT_EQ(HklText(set.lines[k].h, set.lines[k].k, set.lines[k].l), ReferenceTable[k].hkl);
    EXPECT_EQ(set.lines[k].twoTheta, ReferenceTable[k].twoTheta);
    EXPECT_NEAR(set.lines[k].intensity, intensities[k], 0.05) << ReferenceTable[k].hkl;
  }
  ASSERT_FALSE(set.lookAlike.empty());
  EXPECT_NEAR(set.lookAlike[0].twoTheta, 32.96, 0.01);  // 2 0 0 by Bragg's law from 1 1 1's
  EXPECT_EQ(set.material, "silicon");
  EXPECT_DOUBLE_EQ(set.kAlpha2Ratio, kKAlpha2WavelengthRatio);
}

// A line far stronger than the reference makes it beside the others holds a sample line.
TEST(LineFinder, DropsLinesFarStrongerThanTheReferenceMakesThem) {
  struct Case {
    double strongArea, weakArea, strongIntensity, weakIntensity;
    bool dropped;
  };
  const Case cases[] = {
      {100.0, 900.0, 100.0, 42.0, true},   // more than twice one twice as strong
      {100.0, 150.0, 100.0, 42.0, false},  // film intensities are rough: let it be
      {100.0, 60.0, 100.0, 1.0, false},    // under twice one ten times as strong
      {100.0, 120.0, 100.0, 8.0, true},    // stronger than one over twelve times as strong
      {100.0, 120.0, 100.0, 9.7, false},   // silicon's 4 0 0 as strong as 1 1 1 on a film
      {100.0, 90.0, 100.0, 60.0, false},
  };
  for (const Case& c : cases) {
    std::vector<ReflectionSearch> found(2);
    for (ReflectionSearch& r : found) {
      r.verdict = PeakVerdict::Found;
      r.fwhm = 1.0;
    }
    found[0].height = c.strongArea;
    found[1].height = c.weakArea;
    const std::vector<FinderLine> lines = {{1, 1, 0, 30.0, c.strongIntensity},
                                           {2, 1, 0, 40.0, c.weakIntensity}};
    DropUnlikeReference(found, lines);
    EXPECT_EQ(found[1].verdict == PeakVerdict::UnlikeReference, c.dropped)
        << c.weakArea << " of intensity " << c.weakIntensity;
    EXPECT_TRUE(found[0].Found());
  }
}

// A standard's line blended with a sample line 0 to 2 widths apart is dropped (its height or
// width disagrees with the others'), or lies within 0.002 degree of where the same film
// without the sample line puts it, or its su covers what the blend did (within 2 su).
TEST(LineFinder, BlendsAreDroppedOrCovered) {
  const Reference si = Chosen("si-640d", "cu");
  const Reference lab6 = Chosen("lab6-660a", "cu");
  struct Case {
    const char* name;
    std::size_t line;  // the silicon line blended
    double apart;      // the sample line's distance, in widths (LaB6's lines: 0)
    double share;      // its height over the silicon line's (LaB6: its 1 1 0 over 1 1 1)
    bool kAlpha2;
    bool lab6 = false;                                  // LaB6's lines instead of one sample line
    std::optional<PeakVerdict> verdict = std::nullopt;  // how the blended line must end
  };
  const double width = 0.1;
  const Case cases[] = {
      // Far stronger than silicon makes it beside 4 2 2, twice as strong.
      {"4 0 0 under a line four times its height 0.0045 degree away", 3, 0.045, 4.0, false, false,
       PeakVerdict::UnlikeReference},
      {"the same with K-alpha2", 3, 0.045, 4.0, true, false, PeakVerdict::UnlikeReference},
      {"3 3 1 under a line four times its height 0.0045 degree away", 4, 0.045, 4.0, false, false,
       PeakVerdict::BlendTaller},
      {"3 1 1 beside a line of its height half a width away", 2, 0.5, 1.0, false, false,
       PeakVerdict::BlendWider},
      {"3 1 1 beside a line of its height a width away", 2, 1.0, 1.0, false},
      {"3 1 1 beside a line of half its height a width away", 2, -1.0, 0.5, true},
      {"2 2 0 beside a line of its height a quarter width away", 1, 0.25, 1.0, false},
      {"2 2 0 beside a line of twice its height a tenth of a width away", 1, -0.1, 2.0, true},
      {"4 2 2 under a line four times its height two widths away", 5, 2.0, 4.0, false},
      {"1 1 1 on a line of its height", 0, 0.0, 1.0, false},
      {"4 2 2 on LaB6 3 2 1's K-alpha2, LaB6 a third as strong", 5, 0.0, 0.3, true, true},
      {"4 2 2 on LaB6 3 2 1's K-alpha2, LaB6 twice as strong", 5, 0.0, 2.0, true, true},
  };
  for (const Case& c : cases) {
    SyntheticProfile p;
    p.start = 20.0;
    p.end = 99.0;
    p.background = 200.0;
    p.kAlpha2 = c.kAlpha2;
    p.peaks = ReferencePeaks(LinesOf(si), 0.0, 0.0, 20000.0, width);
    const LineSearch clean = FindReferenceLines(MakeProfile(p), SetOf(si));
    if (c.lab6) {
      const auto sample = ReferencePeaks(LinesOf(lab6), 0.0, 0.0, 20000.0 * c.share, width);
      p.peaks.insert(p.peaks.end(), sample.begin(), sample.end());
    } else {
      const SyntheticPeak& line = p.peaks[c.line];
      p.peaks.push_back({line.position + c.apart * width, c.share * line.height, width});
    }
    const LineSearch search = FindReferenceLines(MakeProfile(p), SetOf(si));
    ASSERT_FALSE(search.Refused()) << c.name << ": " << RefusalText(search, SetOf(si));
    EXPECT_GE(search.FoundCount(), 5) << c.name;
    const ReflectionSearch& r = search.lines[c.line];
    if (c.verdict) {
      EXPECT_EQ(r.verdict, *c.verdict) << c.name << ": at " << r.position;
    }
    if (r.Found()) {
      const double error = std::abs(r.position - clean.lines[c.line].position);
      EXPECT_TRUE(error <= 0.002 || error <= 2.0 * r.su)
          << c.name << ": " << error << " off, su " << r.su;
    }
  }
}

// A line's width is told against its neighbours': a synchrotron's widths stay flat at low
// angle and grow beyond (Caglioti's law), which one straight line through all of them does
// not follow. 56 lines of one area from 6 to 47 degrees, 0.005 degree wide at first and 2.5
// times that at the last.
TEST(LineFinder, WidthsAreJudgedAgainstTheirNeighbours) {
  struct Case {
    const char* name;
    std::size_t line;  // made wider
    double widening;
    bool dropped;
  };
  const Case cases[] = {
      {"the second 8 % wider, as a low angle's asymmetry makes it", 1, 1.08, false},
      {"the third 5 % wider", 2, 1.05, false},
      {"one in the middle a quarter wider than its neighbours", 30, 1.25, true},
      {"the last but one a quarter wider", 54, 1.25, true},
  };
  for (const Case& c : cases) {
    std::vector<ReflectionSearch> reflections(56);
    std::vector<FinderLine> lines;
    for (std::size_t k = 0; k < reflections.size(); ++k) {
      const double twoTheta = 6.0 + 0.75 * static_cast<double>(k);
      ReflectionSearch& r = reflections[k];
      r.verdict = PeakVerdict::Found;
      r.reference = twoTheta;
      r.position = twoTheta;
      r.fwhm = 0.005 * std::hypot(1.0, 5.24 * std::tan(twoTheta * std::numbers::pi / 360.0));
      if (k == c.line)
        r.fwhm *= c.widening;
      r.height = 1.0 / r.fwhm;
      r.snr = 200.0;
      r.su = 1e-5;
      lines.push_back({1, 0, 0, twoTheta, 100.0});
    }
    JudgeBlends(reflections, lines);
    for (std::size_t k = 0; k < reflections.size(); ++k) {
      const bool dropped = k == c.line && c.dropped;
      EXPECT_EQ(reflections[k].verdict, dropped ? PeakVerdict::BlendWider : PeakVerdict::Found)
          << c.name << ": line " << k;
    }
  }
}

}  // namespace
}  // namespace pellum
