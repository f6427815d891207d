#pragma once

// What the Refine Cell dialog asks, as typed, and its keeping between runs.

#include <array>
#include <string>

namespace pellum {

// The trial cell (a, b, c in angstrom, alpha, beta, gamma in degrees), the space group
// (a Hermann-Mauguin symbol or a number), the index tolerance and the lines' su in degrees
// (pellum-cli's defaults) and the lines left out (as --exclude takes them: "3,1,1/38.4712",
// empty for none), as typed; they survive from one Refine Cell to the next and, through
// the setting, to the next run.
struct CellEntries {
  std::array<std::string, 6> cell{"5.431", "5.431", "5.431", "90", "90", "90"};
  std::string spaceGroup{"F d -3 m"};
  std::string tolerance{"0.05"};
  std::string lineSu{"0.01"};
  std::string exclude{};
};

// The entries kept at settingPath on one line, fields separated by "|":
//   "4.759,4.759,12.99,90,90,120|R -3 c:H|0.05|0.01|3,1,1/38.4712"
// A line of an earlier run without the su and the excluded lines
//   "4.759,4.759,12.99,90,90,120|R -3 c:H|0.05"
// keeps their defaults. Leaves entries as they are when there is none or the line does not
// have the fields (a cell's value, a group or a number that is wrong is said when it is used).
void ReadCellSetting(const std::string& settingPath, CellEntries& entries);

// Keeps entries at settingPath, complete or not at all. False when it could not be written
// or an entry holds a "|" or a line end (a cell's value a ","); an empty settingPath keeps nothing
// and is no failure.
bool WriteCellSetting(const std::string& settingPath, const CellEntries& entries);

// The cell's six texts joined with commas, as pellum-cli's --cell takes them.
//   CellText(CellEntries{}) -> "5.431,5.431,5.431,90,90,90"
std::string CellText(const CellEntries& entries);

}  // namespace pellum
