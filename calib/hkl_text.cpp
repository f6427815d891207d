/*
 * Writes an hkl as text and shortens blank-separated hkl text to a compact label when every index
 * is a single character.
 */
#include "calib/hkl_text.h"

namespace pellum {

std::string HklText(int h, int k, int l, std::string_view separator) {
  return std::to_string(h)
      .append(separator)
      .append(std::to_string(k))
      .append(separator)
      .append(std::to_string(l));
}

std::string HklLabel(std::string_view hkl) {
  std::string label;
  std::size_t digitsInIndex = 0;
  for (char c : hkl) {
    if (c == ' ') {
      digitsInIndex = 0;
      continue;
    }
    // A second character in one index, as in "1 0 10" or "2 -1 0", returns the text unchanged.
    if (++digitsInIndex > 1)
      return std::string(hkl);
    label.push_back(c);
  }
  return label.empty() ? "?" : label;
}

}  // namespace pellum
