#pragma once

// The fits of a profile's peaks settled: one fit for each peak, no K-alpha2 or fit's leftover
// taken for a peak, blends fitted again, and pairs too close to show two maxima split.

#include <span>
#include <vector>

#include "peaks/profile_fits.h"

namespace pellum {

// The fits in order of two-theta, each peak once (the clearer of two fits of one peak),
// none a taller one's K-alpha2 (with doublets) or a faint leftover half as wide as the clear
// peaks about it.
void SettleFits(std::vector<FittedPeak>& fitted, const PeakSearchOptions& o);

// Each fit half as wide again as the clear peaks about it, that two peaks of their width fit
// far better (chi-square 25 less, and under 0.7 of it), replaced by the two.
//   lines of 380 at 30.74 and 30.85, FWHM 0.088, with K-alpha2: one fit 0.19 wide -> two
void SplitWideBlends(std::span<const ProfilePoint> points, std::vector<FittedPeak>& fitted,
                     const std::vector<NoiseBlock>& blocks, double step,
                     const PeakSearchOptions& o);

// Each peak of a blend fitted again with its two neighbours as first fitted, the blend's
// farther peaks taken off the profile first; the peaks then in order of two-theta, a refit
// that came to stand on its neighbour merged with it.
void RefineBlends(std::span<const ProfilePoint> points, std::vector<FittedPeak>& fitted,
                  const std::vector<NoiseBlock>& blocks, double step, const PeakSearchOptions& o);

}  // namespace pellum
