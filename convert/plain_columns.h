#pragma once
// Profiles written as plain columns of numbers by a diffractometer's or another program's
// export: xy, xye, csv and the like.

#include <istream>
#include <string>

#include "convert/measured_profile.h"

namespace pellum {

// Reads two or three columns of numbers into profile: two-theta, intensity and, when
// thirdIsSu, the su of the intensity (all or none of the rows must then give it). Before the
// first row, lines that are not a row of numbers are the file's header (column names, a
// title, a point count); lines that start with '#', '!' or ';' are comments wherever they
// stand, and empty lines are passed over. Fields are separated by blanks, tabs or commas.
// A number must be a whole field: "28,44" is two fields and "28.44°" none.
// False, with why, for a line after the first row that is no row, or a read failure; the
// angles are not checked here (WhyNoScan does that for every format alike).
//
//   "# Cu\n2theta,counts\n20.00,5\n20.02,7\n"  -> true, {20, 20.02} {5, 7}
//   "20 5 2.2\n20.02 7 2.6\n" thirdIsSu         -> true, su {2.2, 2.6}
//   "20 5\nend of scan\n"                       -> false, "line 2 is no row of numbers:
//                                                   end of scan"
bool ReadPlainColumns(std::istream& in, bool thirdIsSu, MeasuredProfile& profile, std::string& why);

}  // namespace pellum
