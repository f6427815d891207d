#pragma once

// Fit > Refine Cell: the sample's cell from the lines of the last converted listing, and
// how the panel, Copy Calibration and Export CIF show it.

#include <optional>
#include <string>

#include <vector>

#include "cell/cell_refinement.h"
#include "chart/correction_chart.h"
#include "convert/cif_blocks.h"

namespace pellum {

struct AppState;
class Platform;

// The last refined cell: the listing whose lines gave it, the group and the refinement.
// The next Open indexes the listing it converts against it (CellOfNextListing), or leaves
// no cell.
struct WindowCell {
  std::string listingPath;
  CellSpaceGroup group;
  RefinedCell refined;
  CifCell cif;  // the listing's CIF block, and its rows' indices
  // What the lines were refined with (the request without its lines), for the next listing.
  CellRequest request;
  double lineSu = kDefaultLineSu;
  // The listing's reflection list as written with the indices; empty when none was.
  std::string indexedListPath;
};

// Asks for the trial cell, the space group, the tolerance, the lines' su and the lines left
// out (state.cellEntries), then indexes and refines the lines of the listing the last Open
// converted, calibrated with the current calibration and its covariance. The cell is kept in
// state.cell and shown (CalibrationChanged), the entries kept at state.cellSettingPath, and
// the listing's reflection list written again with the indexed lines' h k l (as pellum-cli's
// --cell writes it: unindexed and ambiguous lines left out), replaced only when complete; the
// panel names it, a failure is said with its path. Nothing is applied, and the reason is said
// under "No cell!", when the last Open converted no listing (or a profile), the listing
// changed since, the entries are not a cell of the group's shape, a known group, a tolerance,
// an su and lines to leave out, or the lines do not support a cell. Nothing before the first
// calibration, nor when the dialog is cancelled.
void RefineCellCommand(AppState& state, Platform& platform);

// The cell of the listing at path, about to be converted with the current calibration: its
// lines indexed and refined as kept's were (its group, tolerance, su and excluded lines),
// starting from kept's refined cell, as pellum-cli's --cell refines each listing. None for a
// profile or a file of no format; none, said as a warning under "No cell!" with the path,
// when the lines do not support a cell (the listing is then converted without indices).
std::optional<WindowCell> CellOfNextListing(const WindowCell& kept, const AppState& state,
                                            const std::string& path, Platform& platform);

// The cell as the panel shows it, in the crystallographer's notation, after a blank line;
// empty without one:
//   Cell of film.pid, F d -3 m:1 (227)
//   a = 5.43102(3) Å
//   ...
//   alpha = 90°
//   V = 160.19(2) Å³
//   M(20) = 152.3, F(30) = 88.1 (0.0101°, 31)
//   Lines: 20 indexed, 1 unindexed, 0 ambiguous, 1 outlier (3 1 1)
//   Indexed list saved as /data/film.dat
std::string CellSummary(const AppState& state);

// The cell's indexed lines as the correction chart marks them (its experimental and
// calculated two-theta, an outlier marked unless the user left it out); unindexed and
// ambiguous lines have no calculated two-theta and no mark.
std::vector<CellLineMark> CellLineMarksOf(const WindowCell& cell);

// The cell's lines, for Copy Calibration: one row each,
//   "3 1 1  56.1224  56.1230  -0.0006  -0.41  outlier", "- - -  33.2915  unindexed"
std::string CellLineTable(const AppState& state);

}  // namespace pellum
