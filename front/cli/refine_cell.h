#pragma once

// pellum-cli's cell: the cell options read into a refinement's request, the refined cell
// printed, and --refine-cell (a reflection list calibrated before).

#include <iostream>
#include <string>

#include "calib/calibration_coefficients.h"
#include "calib/fit_quality.h"
#include "cell/cell_refinement.h"
#include "convert/cif_blocks.h"
#include "front/cli/cli_options.h"

namespace pellum::cli {

// The request the cell options make, without its lines: the space group, the trial cell of
// its shape, the tolerance, the excluded lines, the wavelength given. False with error said
// for a cell that is not six positive numbers or not of the group's shape, an unknown
// group, or an excluded line that is neither H,K,L nor a two-theta.
//   --cell 5.431,5.431,5.431,90,90,90 --space-group "F d -3 m" --exclude 4,0,0/69.13
bool CellRequestOf(const CliOptions& options, double wavelength, CellRequest& request,
                   std::string& error);

// The refined cell as the usage describes it (RefinedCellText, app/listing_cell.h).
void PrintRefinedCell(const RefinedCell& refined, const CellRequest& request, std::ostream& out);

// The cell of a listing's lines: its rows read as the converter reads them, calibrated
// with coefficients, indexed and refined with the calibration's covariance (quality) carried
// into the esds, and printed after "cell file PATH". Fills refined with the cell as the CIF
// records it, and its indices, one per row, for the listing's .dat: an indexed line's hkl, or
// not written. False, with why said on err (the path named), when the listing cannot be read
// or the refinement is refused.
bool RefineListingCell(const std::string& path, const CellRequest& cell, double lineSu,
                       const CalibrationCoefficients& coefficients, const FitQuality& quality,
                       CifCell& refined, std::ostream& out, std::ostream& err);

// The same for lines already calibrated (request.lines: their calibrated and experimental
// two-theta, su and intensity), named path in what is said.
bool RefineLinesCell(const std::string& path, CellRequest request, const FitQuality& quality,
                     CifCell& refined, std::ostream& out, std::ostream& err);

// --refine-cell: reads the list, refines and prints the cell; 0 done, 1 the list could not
// be read (its path said), 2 options or a refinement refused (why said).
int RunRefineCell(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pellum::cli
