#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calib/calibration_line.h"
#include "calib/calibration_reference.h"
#include "refs/reference_choice.h"

// A reference as the calibration, the record and the texts name it, and its lines as the
// calibration pairs readings with them.

namespace pellum {

// "1 1 1", or "1 0 10": the hkl of a line as the residual lines show it (HklText of its
// indices).
std::string HklText(const ReferenceLine& line);

// The reference as the record and the CIF name it, as its choice named it (Reference::named):
// its name, material, space group, cell and radiation (the line's name too) or wavelength;
// nothing for the built-in table.
CalibrationReference CalibrationReferenceOf(const Reference& reference);

// How the window's panel names it: material, radiation's line and wavelength to six places.
//   lab6-660c with Cr K-alpha1  -> "LaB6 SRM 660c, Cr K-alpha1 (2.289726 Å)"
//   a wavelength of the user's  -> "LaB6 SRM 660c, 1.540600 Å"
std::string ReferenceTitle(const CalibrationReference& reference);

// The same in two lines, as the charts name it beside their other texts; none for the
// built-in table.
//   lab6-660c with Cr K-alpha1  -> {"LaB6 SRM 660c", "Cr K-alpha1 (2.289726 Å)"}
std::vector<std::string> ReferenceTitleLines(const CalibrationReference& reference);

// The reference's lines as the calibration takes them: hkl and two-theta, in its order.
std::vector<CalibrationLine> CalibrationLinesOf(const Reference& reference);

}  // namespace pellum
