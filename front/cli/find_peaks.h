#pragma once

// pellum-cli's peaks of a film: --find-peaks (every peak of a profile, the standard's lines
// apart, and the sample's as a peak listing with --peaks-out) and --peaks (the sample's
// peaks calibrated beside the profile, in a calibrating form).

#include <iostream>
#include <optional>
#include <string>

#include "calib/calibration_coefficients.h"
#include "calib/fit_quality.h"
#include "cell/cell_refinement.h"
#include "convert/cif_blocks.h"
#include "convert/conversion_stats.h"
#include "front/cli/cli_options.h"
#include "refs/reference_choice.h"
#include "ui/message_sink.h"

namespace pellum::cli {

// --find-peaks PROFILE: one line a peak in order of two-theta, the standard's found lines
//   standard 1 1 1 28.4417 1000.0 0.1000 250.0 0.0003
// and the sample's
//   peak 30.12345 400.0 0.1000 42.58 100.0 0.00080
// (position, height, FWHM, area, signal-to-noise, su); "radiation-lines ka12" when the peaks
// were fitted as K-alpha doublets. Without the standard's lines in it every peak is the
// sample's, and a note says so. With --peaks-out the sample's peaks go to that file as a
// peak listing, replaced only when complete. 0 when done; 1 when the listing could not be
// written; 2 when the profile cannot be read or the options cannot be had.
int RunFindPeaks(const CliOptions& options, std::ostream& out, std::ostream& err);

// The reflection list of --peaks PROFILE: the sample's peaks found as --find-peaks finds
// them, written as the listing of --peaks-out and converted with coefficients by the listing
// converter to the output beside the profile (film.txt -> film.dat). False, said on
// messages, when the profile cannot be read or the list cannot be written. stats counts
// the rows converted, as for any listing.
// With cell, the peaks are indexed and the cell refined first (each peak's su its
// reading's, the calibration's covariance from quality), the cell printed and the list's
// rows indexed; a refinement refused is said and sets cellRefused, and the list is written
// without indices. listing receives the peaks' peak listing (WritePeakListing), and
// cell.refined the cell as the CIF records it, for the list's CIF block.
struct PeaksCell {
  const CellRequest* request = nullptr;  // none: no cell
  const FitQuality* quality = nullptr;
  bool refused = false;
  std::optional<CifCell> refined{};
};
bool WriteCalibratedPeaks(const CliOptions& options, const Reference& reference,
                          const CalibrationCoefficients& coefficients, ConversionStats& stats,
                          PeaksCell& cell, std::string& listing, MessageSink& messages,
                          std::ostream& out, std::ostream& err);

}  // namespace pellum::cli
