#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "calib/calibration_line.h"
#include "calib/entry_texts.h"

namespace pellum {

using ParsedEntries = std::array<double, EntryTexts::kSlotCount>;

// Each slot through ParseDecimal, in order.
ParsedEntries ParseEntries(const EntryTexts& texts);

// Why readings of lines cannot be calibrated from, or empty when they can, for any
// reference: texts are the readings as typed, one per line in the lines' order (fewer when
// the last lines were not given), and values their numbers (negative for a line not read).
// The refusals, the first that applies:
//   "2 theta value must be below 100."   a value of 100 or more
//   "2 theta value must be a number: reading 3 (3 1 1) is empty."
//                                         the first text that is not one number, blanks
//                                         aside, named by its place and its line's hkl:
//                                         empty, "is not a number", or "has a decimal
//                                         comma: use a point."
//   "At least two reflections with different 2 theta values are needed."
//                                         one distinct non-negative value only
// No reading at all is valid: it is how the user leaves without calibrating.
//   {"42.84", "abc"}          -> 2 theta value must be a number: reading 2 (2 2 0), "abc", is
//                                not a number.
//   {"42.84", "42.84", "-1"}  -> "At least two reflections ..."
std::string RefuseReadings(std::span<const CalibrationLine> lines,
                           std::span<const std::string> texts, std::span<const double> values);

// Whether text holds one number and nothing else besides blanks, as every reading must, of
// the built-in table or of another reference.
bool HoldsOneNumber(std::string_view text);

// The refusal of a reading that does not hold one number, naming it by its place (from 1)
// and its line's hkl, as both programs say it of any reference:
//   (3, "3 1 1", "69,147") -> 2 theta value must be a number: reading 3 (3 1 1), "69,147",
//                             has a decimal comma: use a point.
//   (2, "2 2 0", " ")      -> 2 theta value must be a number: reading 2 (2 2 0) is empty.
std::string DescribeNotANumber(std::size_t reading, std::string_view hkl, std::string_view text);

}  // namespace pellum
