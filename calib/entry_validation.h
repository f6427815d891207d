#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calib/entry_texts.h"
#include "ui/message_sink.h"

namespace pellum {

using ParsedEntries = std::array<double, EntryTexts::kSlotCount>;

// Each slot through ParseDecimal, in order.
ParsedEntries ParseEntries(const EntryTexts& texts);

// Decides whether the entries can be calibrated from. On refusal shows exactly one
// warning (caption "Warning!"), the first that applies of:
//   "2 theta value must be below 100."   a value of 100 or more
//   "2 theta value must be a number: reading 3 (3 1 1) is empty."
//                                         the first slot that is not one number, blanks
//                                         aside: empty, "is not a number", or "has a
//                                         decimal comma: use a point."
//   "At least two reflections with different 2 theta values are needed."
//                                         fewer than two distinct non-negative values
// All six negative is valid: it is how the user leaves the dialog without calibrating.
bool ValidateEntries(const EntryTexts& texts, const ParsedEntries& values, MessageSink& messages);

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
