#pragma once

// The sample's cell from a converted listing, one road for the window's Refine Cell and
// pellum-cli's --cell: the trial cell read from its text, the listing's lines calibrated,
// indexed and refined, the cell as the CIF records it, and the refined cell as pellum-cli
// prints it.

#include <string>
#include <string_view>

#include "calib/calibration_coefficients.h"
#include "calib/fit_quality.h"
#include "cell/cell_refinement.h"
#include "convert/cif_blocks.h"

namespace pellum {

// Six positive numbers separated by commas, angstrom and degrees; false otherwise.
//   ReadCellText("5.431,5.431,5.431,90,90,90", cell) -> true
//   ReadCellText("5.431,5.431,90,90,90", cell)       -> false
bool ReadCellText(std::string_view text, UnitCell& cell);

// Lines left out of the refinement, as typed: each an H,K,L (not 0,0,0) or a positive
// two-theta in degrees, separated by slashes; added to the request's excluded lines. False
// for any other item (an empty text too).
//   ReadExcludedLines("3,1,1/38.4712", request) -> true: hkl 3 1 1, two-theta 38.4712
//   ReadExcludedLines("1,1", request)           -> false
bool ReadExcludedLines(std::string_view text, CellRequest& request);

// The lines of the listing at path, its rows read as the converter reads them and calibrated
// with coefficients (each with its su from the listing's SU column, a peak listing's, or
// else lineSu), indexed and refined against cell (whose lines are
// replaced) with the calibration's covariance (quality) carried into the esds. False, with
// why in error, when the listing cannot be read or the refinement is refused:
//   "the listing's lines cannot be read (at most 100000)", or the refinement's reason.
bool RefineListingLines(const std::string& path, const CellRequest& cell, double lineSu,
                        const CalibrationCoefficients& coefficients, const FitQuality& quality,
                        RefinedCell& refined, std::string& error);

// The refined cell as a listing's CIF block records it, with each line's indices (an
// indexed line's hkl; an unindexed or ambiguous one not written).
CifCell CifCellOf(const RefinedCell& refined, const CellSpaceGroup& group);

// The refined cell as pellum-cli prints it:
//   cell group F d -3 m:1 227
//   cell a 5.431179 2.1e-05 1.3e-05 1.6e-05          value, esd, from the scatter, from the
//   ...                                               calibration ("-" where not defined)
//   cell volume 160.2 0.0019
//   line 1 1 1 28.441 28.4412 -0.0002 3.135 -0.41 0.12     (outlier or excluded appended)
//   line - - - 33.000000 unindexed
//   line 1 1 0|1 0 1 30.020000 ambiguous
//   m20 152.3 7 7
//   fn 88.1 7 0.0101 7
std::string RefinedCellText(const RefinedCell& refined, const CellRequest& request);

}  // namespace pellum
