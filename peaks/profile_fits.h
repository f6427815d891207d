#pragma once

// One peak of a profile fitted where a guess of it stands, with the peaks about it, and the
// noise of the profile's blocks it is judged against: the pieces of the peak search.

#include <span>
#include <vector>

#include "peaks/peak_candidates.h"
#include "peaks/peak_fit.h"
#include "peaks/profile_peaks.h"

namespace pellum {

// A peak as the search reports it, and the fit that gave it.
struct FittedPeak {
  ProfilePeak peak;
  PeakFit fit;
};

// A stretch of the profile, and the noise of its background (BackgroundNoiseLevel).
struct NoiseBlock {
  std::span<const ProfilePoint> points;
  double noise = 0.0;
};

// The profile's points in blocks of a thousand, each with its noise.
std::vector<NoiseBlock> NoiseBlocks(std::span<const ProfilePoint> points);

// The block that holds twoTheta: the first before the profile, the last after it.
const NoiseBlock& BlockOf(const std::vector<NoiseBlock>& blocks, double twoTheta);

// How far from a guess its fit's range, its neighbours' and its K-alpha2's reach.
double FitSpan(const PeakSearchOptions& o);

// A request to fit the guess as the search's options ask (widest width, doublets).
PeakFitRequest RequestAt(PeakGuess peak, double step, const PeakSearchOptions& o);

enum class FitOutcome {
  Peak,    // a peak of the profile
  Moved,   // the fit left the guess: it found another peak, or none
  NoPeak,  // too faint, too narrow or wide, at the profile's edge, or its centre untold
};

// The request fitted to near (a stretch of points, the whole profile): a peak when the fit
// stays where it was guessed, stands minSnr over the noise, has a peak's width and both its
// flanks in the profile, and tells its centre to a tenth of its width.
FitOutcome FitAt(std::span<const ProfilePoint> near, const PeakFitRequest& request,
                 std::span<const ProfilePoint> points, double noise, const PeakSearchOptions& o,
                 FittedPeak& out);

// The guess fitted with the peaks of the pool about it as neighbours; a faint one that slides
// onto a neighbour's top is fitted again from its guess.
bool FitGuess(std::span<const ProfilePoint> points, PeakGuess guess,
              const std::vector<PeakGuess>& pool, bool shoulder, double noise, double step,
              const PeakSearchOptions& o, FittedPeak& out);

// A candidate as a guess: its width within what a fit may take.
PeakGuess GuessOf(const PeakCandidate& c, double step, const PeakSearchOptions& o);

// A fitted peak alone, without its background and neighbours, K-alpha2 and all.
PeakFit Alone(const FittedPeak& f);

// The squares the fit leaves over [low, high], each over the counting variance where it
// stands: the noise on the background, more on a peak.
double WeightedSquares(std::span<const ProfilePoint> points, const PeakFit& fit, double low,
                       double high, double noise);

}  // namespace pellum
