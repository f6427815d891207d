#pragma once

#include <string>
#include <string_view>

namespace pellum {

// The hkl of a line as every text of Pellum names it: its three indices, blank-separated, or
// joined by separator where a text must not part them (a wrapped note, with no-break spaces).
//   (1, 1, 1) -> "1 1 1"; (1, 0, 10) -> "1 0 10"; (2, -1, 0) -> "2 -1 0"
//   (1, 2, 5, "\xC2\xA0") -> "1\u00A02\u00A05"
std::string HklText(int h, int k, int l, std::string_view separator = " ");

// The same as one short label where no index has more than one character, as the chart's
// point labels and pellum-cli's residual lines write it; otherwise as it is, since dropping
// the blanks of "1 0 10" would name another line. "?" for a point whose line is not known.
//   "3 1 1" -> "311"; "1 0 10" -> "1 0 10"; "" -> "?"
std::string HklLabel(std::string_view hkl);

}  // namespace pellum
