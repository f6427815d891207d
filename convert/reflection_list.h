#pragma once

// Reading back a calibrated reflection list: a .dat as the listing converter writes it, or
// plain columns of two-theta and intensity, for the cell refinement of lines calibrated
// before.

#include <istream>
#include <string>
#include <vector>

namespace pellum {

// One calibrated line as the list holds it; h, k, l are 0 where the list gives none.
struct ListedLine {
  int h = 0, k = 0, l = 0;
  double twoTheta = 0.0;
  double intensity = 0.0;
};

// The most lines a list may hold: far beyond any film, and a bound on the memory any file
// costs.
inline constexpr std::size_t kMostListedLines = 100000;

// Reads the rows of a list: "H K L TWO_THETA INTENSITY" (the .dat's rows), "TWO_THETA
// INTENSITY" or "TWO_THETA". A row "0 0 0" alone ends the list (the .dat's closing row),
// and so does the file's end; blank lines and the .dat's first line (its own path) are
// passed over. False with error (naming the row) and no line for any other row, a two-theta not
// between 0 and 180 degrees, a list without a line, or more than kMostListedLines lines.
//   "/data/film.dat\n1 1 1   28.441000     100.0\n0 0 0\n" -> {1 1 1, 28.441, 100}
//   "28.441 100\n47.302 55\n"                              -> two lines, h k l 0
bool ReadReflectionList(std::istream& in, std::vector<ListedLine>& lines, std::string& error);

}  // namespace pellum
