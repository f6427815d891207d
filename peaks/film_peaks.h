#pragma once

// A film's peaks read from its profile file: the standard's lines found as the finder finds
// them, whether the film shows K-alpha2, and the sample's own peaks apart from the standard's;
// and the sample's peaks as a peak listing the listing converter reads.

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calib/calibration_coefficients.h"
#include "convert/conversion_outcome.h"
#include "convert/conversion_stats.h"
#include "convert/listing_converter.h"
#include "peaks/line_finder.h"
#include "peaks/profile_peaks.h"
#include "ui/message_sink.h"

namespace pellum {

struct FilmPeaks {
  LineSearch standard;              // the standard's lines, as --find-lines finds them
  bool standardFound = false;       // two lines or more, and their set not refused
  bool kAlpha2 = false;             // each peak fitted as a K-alpha doublet
  std::vector<ProfilePeak> sample;  // in order of two-theta, the standard's lines left out
  bool stopped = false;             // the search's progress said stop
};

// Finds the standard's lines of set in the profile at path (FindLinesInProfile), then every
// peak of the whole profile with the K-alpha lines the standard's search decided (when its
// lines were not found, decided from the clearest peaks as options.radiationLines says), and
// keeps apart those that are the standard's. minSnr is the peaks' threshold; progress, when
// given, is told the share of the peaks' search done (PeakSearchOptions::progress). False,
// said on messages with the path, when the profile cannot be read whole; false, unsaid, with
// film.stopped when the progress said stop.
bool FindFilmPeaks(const std::string& path, const LineSet& set, const FinderOptions& options,
                   double minSnr, FilmPeaks& film, MessageSink& messages,
                   const std::function<bool(double)>& progress = {});

// The peaks as a peak listing: a heading whose first field is "2-Theta", then one peak a
// line, two-theta first and the relative intensity (per cent of the highest) fifth, as the
// listing converter reads them; d at wavelength, the background and the height, then the
// area, the width and the position's su.
//
//   2-Theta d(A) BG Height I% Area FWHM SU
//   28.44170 3.135659 20.0 1000.0 100.0 108.52 0.1000 0.00030
void WritePeakListing(std::ostream& out, std::span<const ProfilePeak> peaks, double wavelength);

// The peaks' calibrated reflection list onto out: their peak listing (WritePeakListing),
// converted with coefficients as any listing is (ConvertListing, outputPath its first line,
// the rows indexed with indices when given). pellum-cli's --peaks and the window's Save
// Peaks As both write it here.
ConversionOutcome WriteCalibratedPeakList(std::ostream& out, std::string_view outputPath,
                                          std::span<const ProfilePeak> peaks, double wavelength,
                                          const CalibrationCoefficients& coefficients,
                                          ConversionStats* stats = nullptr,
                                          const std::vector<RowIndices>* indices = nullptr);

}  // namespace pellum
