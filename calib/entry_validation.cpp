#include "calib/entry_validation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "calib/parse_decimal.h"
#include "ui/printable_text.h"
#include "ui/user_texts.h"

namespace pellum {
namespace {

// Two-theta on a Guinier film stays below 100 degrees; a larger reading is a typing slip.
constexpr double kLargestTwoTheta = 100.0;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A line through one abscissa has no slope: the fit needs two different readings. With no
// reading at all the user has chosen not to calibrate, which is allowed.
bool OneDistinctReading(std::span<const double> values) {
  std::vector<double> read;
  for (double v : values) {
    if (v >= 0.0 && std::find(read.begin(), read.end(), v) == read.end())
      read.push_back(v);
    if (read.size() > 1)
      return false;
  }
  return read.size() == 1;
}

}  // namespace

// "28,44" would read as 28 and an empty slot as a reading at 0 degrees, each silently
// bending the fit: a slot must hold one number and nothing else besides blanks.
bool HoldsOneNumber(std::string_view text) {
  double value = 0.0;
  const std::size_t end = ParseDecimalPrefix(text, value);
  if (end == 0)
    return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), IsBlank);
}

// Which reading is wrong and how, so that a list on a command line or a column of fields
// need not be searched.
std::string DescribeNotANumber(std::size_t reading, std::string_view hkl, std::string_view text) {
  std::string what = std::string(texts::kNotANumber);
  what.pop_back();  // the sentence goes on after a colon
  what += ": reading " + std::to_string(reading) + " (" + std::string(hkl) + ")";
  if (std::all_of(text.begin(), text.end(), IsBlank))
    return what + " is empty.";
  what += ", \"" + PrintableText(text) + "\",";
  double value = 0.0;
  const std::size_t end = ParseDecimalPrefix(text, value);
  if (end > 0 && end + 1 < text.size() && text[end] == ',' && text[end + 1] >= '0' &&
      text[end + 1] <= '9')
    return what + " has a decimal comma: use a point.";
  return what + " is not a number.";
}

ParsedEntries ParseEntries(const EntryTexts& texts) {
  ParsedEntries values{};
  for (std::size_t i = 0; i < EntryTexts::kSlotCount; ++i)
    values[i] = ParseDecimal(texts.Slot(i));
  return values;
}

std::string RefuseReadings(std::span<const CalibrationLine> lines,
                           std::span<const std::string> texts, std::span<const double> values) {
  if (std::any_of(values.begin(), values.end(), [](double v) { return v >= kLargestTwoTheta; }))
    return std::string(texts::kTooLarge);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!HoldsOneNumber(texts[i]))
      return DescribeNotANumber(i + 1, i < lines.size() ? lines[i].hkl : "?", texts[i]);
  }
  return OneDistinctReading(values) ? std::string(texts::kTooFewReadings) : std::string();
}

}  // namespace pellum
