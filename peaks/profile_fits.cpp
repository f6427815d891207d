#include "peaks/profile_fits.h"

#include <algorithm>
#include <cmath>

#include "peaks/radiation_lines.h"

namespace pellum {
namespace {

// The noise is told block by block: counting noise grows with the background, so one figure
// for a whole film would call the noise of its strong background peaks, or miss faint ones
// where the background is low.
constexpr std::size_t kNoiseBlock = 1000;
// A pseudo-Voigt's area over its height and width: the Gaussian's sqrt(pi / (4 ln 2)) and
// the Lorentzian's pi / 2.
constexpr double kGaussianArea = 1.0644670194312262;
constexpr double kLorentzianArea = 1.5707963267948966;

// The least certain centre a peak may have, in its widths.
constexpr double kLeastCertainCentre = 0.1;

// Whether the guess stands where a neighbour's K-alpha2 does: the maximum there is that
// K-alpha2 and a line of its own blended, so the line's fit leaves the guess by up to a
// width, to where its K-alpha1 stands.
bool OnNeighboursKAlpha2(const PeakFitRequest& request) {
  if (!request.kAlpha2)
    return false;
  for (const PeakGuess& n : request.neighbours) {
    if (std::abs(KAlpha2TwoTheta(n.centre, request.kAlpha2Ratio) - request.peak.centre) <
        std::max(n.fwhm, request.peak.fwhm))
      return true;
  }
  return false;
}

}  // namespace

std::vector<NoiseBlock> NoiseBlocks(std::span<const ProfilePoint> points) {
  std::vector<NoiseBlock> blocks;
  for (std::size_t at = 0; at < points.size(); at += kNoiseBlock) {
    const auto block = points.subspan(at, std::min(kNoiseBlock, points.size() - at));
    blocks.push_back({block, BackgroundNoiseLevel(block)});
  }
  return blocks;
}

const NoiseBlock& BlockOf(const std::vector<NoiseBlock>& blocks, double twoTheta) {
  std::size_t k = 0;
  while (k + 1 < blocks.size() && blocks[k + 1].points.front().twoTheta <= twoTheta)
    ++k;
  return blocks[k];
}

// Within four of the widest widths, and two degrees more for a back-reflection's K-alpha2.
double FitSpan(const PeakSearchOptions& o) {
  return 4.0 * o.maxFwhm + (o.kAlpha2 ? 2.0 : 0.0);
}

PeakFitRequest RequestAt(PeakGuess peak, double step, const PeakSearchOptions& o) {
  PeakFitRequest request;
  request.peak = peak;
  request.step = step;
  request.maxFwhm = o.maxFwhm;
  request.kAlpha2 = o.kAlpha2;
  request.kAlpha2Ratio = o.kAlpha2Ratio;
  // A sample's line beside a peak's K-alpha2 is one of the profile's peaks, fitted with it;
  // the reference's finder, which fits its own lines, keeps its ranges as they were.
  request.besideKAlpha2 = true;
  return request;
}

FitOutcome FitAt(std::span<const ProfilePoint> near, const PeakFitRequest& request,
                 std::span<const ProfilePoint> points, double noise, const PeakSearchOptions& o,
                 FittedPeak& out) {
  const PeakFit fit = FitPeak(near, request);
  const PeakShape& shape = fit.peak;
  const double height = shape.Height();
  if (!fit.converged)
    return FitOutcome::NoPeak;
  // Over the noise of the profile there, not what the fit leaves: a blend of three lines
  // fitted two at a time leaves more, yet each line stands as clear. What the fit leaves
  // goes into the su instead. Not below a millionth of the height: a profile without
  // noise is certain, not infinite.
  const double snr = height / std::max(noise, 1e-6 * height);
  const double step = request.step;
  const double moved = std::abs(shape.centre - request.peak.centre);
  const bool stays = moved <= std::max(0.75 * shape.fwhm, 2.0 * step) ||
                     (moved <= 1.5 * shape.fwhm && OnNeighboursKAlpha2(request));
  const bool flanked = points.front().twoTheta < shape.centre - shape.fwhm &&
                       points.back().twoTheta > shape.centre + shape.fwhm;
  // A fit that left the guess tells nothing of it, whatever it found (a faint line's fit
  // slides down a tall neighbour's flank to a dip of no height).
  if (!stays)
    return FitOutcome::Moved;
  if (!(height > 0.0) || snr < o.minSnr || !flanked ||
      shape.fwhm < std::max(1.5 * step, o.narrowest) || shape.fwhm > o.maxFwhm)
    return FitOutcome::NoPeak;
  const double su = fit.centreSu > 0.0 && std::isfinite(fit.centreSu)
                        ? fit.centreSu
                        : shape.fwhm / std::max(snr, 1.0);
  // A centre the profile does not tell to a tenth of the width is noise the fit shaped, or
  // what a tall neighbour's fit leaves on its flank: a line as clear as the threshold is
  // told to a twentieth.
  if (su > kLeastCertainCentre * shape.fwhm)
    return FitOutcome::NoPeak;
  const double area = shape.fwhm * (kGaussianArea * shape.gaussianHeight +
                                    kLorentzianArea * shape.lorentzianHeight);
  out = {{shape.centre, height, shape.fwhm, area, snr, su, fit.background.At(shape.centre)}, fit};
  return FitOutcome::Peak;
}

// The guess fitted with the peaks of the pool about it (within three of the widest widths)
// as neighbours.
bool FitGuess(std::span<const ProfilePoint> points, PeakGuess guess,
              const std::vector<PeakGuess>& pool, bool shoulder, double noise, double step,
              const PeakSearchOptions& o, FittedPeak& out) {
  PeakFitRequest request = RequestAt(guess, step, o);
  for (const PeakGuess& g : pool)
    if (g.centre != guess.centre && std::abs(g.centre - guess.centre) < 3.0 * o.maxFwhm)
      request.neighbours.push_back(g);
  if (o.kAlpha2) {
    // A candidate where a stronger one's K-alpha2 stands is, as a neighbour, that K-alpha2,
    // which the stronger one's doublet brings; fitted as a peak of its own besides, it would
    // leave the stronger one out (one neighbour a side).
    // Each K-alpha2 spot worked out once: a busy profile's pool has a hundred guesses.
    std::vector<PeakGuess> spots = request.neighbours;
    spots.push_back(request.peak);
    for (PeakGuess& k : spots)
      k.centre = KAlpha2TwoTheta(k.centre, o.kAlpha2Ratio);
    std::erase_if(request.neighbours, [&](const PeakGuess& g) {
      return std::any_of(spots.begin(), spots.end(), [&](const PeakGuess& k) {
        return std::abs(k.centre - g.centre) < 0.5 * std::max(k.fwhm, g.fwhm);
      });
    });
  }
  request.shoulder = shoulder;
  const double span = FitSpan(o);
  const auto near = PointsBetween(points, guess.centre - span, guess.centre + span);
  const FitOutcome outcome = FitAt(near, request, points, noise, o, out);
  if (outcome != FitOutcome::Moved || shoulder)
    return outcome == FitOutcome::Peak;
  // A faint peak fitted alone first slides onto a tall neighbour's top: fitted with its
  // neighbours from the start, as a shoulder is, it stays.
  request.shoulder = true;
  return FitAt(near, request, points, noise, o, out) == FitOutcome::Peak;
}

PeakGuess GuessOf(const PeakCandidate& c, double step, const PeakSearchOptions& o) {
  return {c.centre, std::clamp(c.fwhm, 2.0 * step, o.maxFwhm)};
}

// A fitted peak alone, without its background and neighbours, K-alpha2 and all.
PeakFit Alone(const FittedPeak& f) {
  PeakFit alone = f.fit;
  alone.neighbours.clear();
  alone.background = {};
  return alone;
}

// The squares the fit leaves over [low, high], each in the counting variance its model
// stands at: the noise where the background is, and more on the peak.
double WeightedSquares(std::span<const ProfilePoint> points, const PeakFit& fit, double low,
                       double high, double noise) {
  double squares = 0.0;
  for (const ProfilePoint& p : PointsBetween(points, low, high)) {
    const double model = fit.At(p.twoTheta);
    const double background = fit.background.At(p.twoTheta);
    const double scale = background > 0.0 && model > background ? model / background : 1.0;
    squares += (p.intensity - model) * (p.intensity - model) / (noise * noise * scale);
  }
  return squares;
}

}  // namespace pellum
