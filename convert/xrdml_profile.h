#pragma once
// PANalytical's XRDML 2 scans, which xylib 1.6 cannot read: their counts stand in <counts>
// where version 1 wrote <intensities>.

#include <string>
#include <string_view>

#include "convert/measured_profile.h"

namespace pellum {

// Whether the XRDML file at path gives its scans' counts in <counts> elements (version 2).
bool IsXrdmlWithCounts(const std::string& path);

// Reads scan number block (0 the first) of an XRDML text: its 2Theta positions (start and
// end, the points evenly between, or a list of positions), its <counts> (or <intensities>),
// and the K-alpha1 of <usedWavelength> and the tube's anode. False, with why, for a text
// without that scan, without 2Theta positions or counts, or whose list of positions does not
// match its counts.
//
//   <scan><dataPoints><positions axis="2Theta"><startPosition>20</startPosition>
//   <endPosition>20.04</endPosition></positions><counts>5 7 9</counts></dataPoints></scan>
//     -> true, two-theta {20, 20.02, 20.04}, intensity {5, 7, 9}
bool ReadXrdmlText(std::string_view text, int block, MeasuredProfile& profile, std::string& why);

// The K-alpha1 and anode an XRDML file at path states, into profile, which xylib's reading
// of version 1 leaves out.
void TakeXrdmlRadiation(const std::string& path, MeasuredProfile& profile);

// As above, from the file at path (at most 256 MiB).
bool ReadXrdmlProfile(const std::string& path, int block, MeasuredProfile& profile,
                      std::string& why);

}  // namespace pellum
