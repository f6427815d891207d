/*
 * Reads a reflection list from a stream row by row. Each line is split into at most six blank- or
 * tab-separated fields. RowOf turns five fields into h, k, l, two-theta and intensity, or one or
 * two fields into two-theta and an optional intensity. ReadReflectionList then checks each line's
 * range and the list's size. Every refusal empties the output, so a caller never sees a partial
 * list.
 */
#include "convert/reflection_list.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "calib/parse_decimal.h"
#include "convert/line_reader.h"

namespace pellum {
namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  // Splitting stops after six fields, so a longer row still has more than five and is refused by
  // RowOf without its tail being split.
  while (fields.size() <= 5) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    if (i == line.size())
      break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
      ++i;
    fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// A field that is a number whole, as the converters read numbers.
std::optional<double> NumberOf(std::string_view field) {
  double value = 0.0;
  if (ParseDecimalPrefix(field, value) != field.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<int> IndexOf(std::string_view field) {
  int value = 0;
  const auto [end, e] = std::from_chars(field.data(), field.data() + field.size(), value);
  // from_chars takes no '+' sign and no blanks, and a value beyond int's range gives an error, so
  // "+1" or "99999999999" is no index.
  if (e != std::errc() || end != field.data() + field.size())
    return std::nullopt;
  return value;
}

// The line a row holds, or nothing when it is no row of a list.
std::optional<ListedLine> RowOf(const std::vector<std::string_view>& fields) {
  ListedLine line;
  std::size_t first = 0;
  if (fields.size() == 5) {
    const auto h = IndexOf(fields[0]), k = IndexOf(fields[1]), l = IndexOf(fields[2]);
    if (!h || !k || !l)
      return std::nullopt;
    line.h = *h, line.k = *k, line.l = *l;
    first = 3;
  } else if (fields.empty() || fields.size() > 2) {
    return std::nullopt;
  }
  const std::optional<double> twoTheta = NumberOf(fields[first]);
  // A one-field row gets intensity 0: for "28.441", first is 0 and first + 1 is not below the size
  // 1.
  const std::optional<double> intensity =
      first + 1 < fields.size() ? NumberOf(fields[first + 1]) : std::optional<double>(0.0);
  if (!twoTheta || !intensity)
    return std::nullopt;
  line.twoTheta = *twoTheta;
  line.intensity = *intensity;
  return line;
}

}  // namespace

bool ReadReflectionList(std::istream& in, std::vector<ListedLine>& lines, std::string& error) {
  lines.clear();
  const auto refuse = [&lines, &error](std::string why) {
    lines.clear();
    error = std::move(why);
    return false;
  };
  std::string text;
  for (std::size_t row = 1; ReadTextLine(in, text, kKeptLineBytes); ++row) {
    const std::vector<std::string_view> fields = Fields(text);
    if (fields.empty())
      continue;
    if (fields.size() == 3 && fields[0] == "0" && fields[1] == "0" && fields[2] == "0")
      break;
    const std::optional<ListedLine> line = RowOf(fields);
    if (!line) {
      // row counts every line read, blank ones included, so only the file's very first line may be
      // passed over; a path after a blank line is refused.
      if (row == 1)
        continue;  // the .dat's own path
      // A film's peak listing holds experimental lines: it is indexed through a conversion,
      // which calibrates it first.
      return refuse("row " + std::to_string(row) +
                    " is no line of a reflection list (a .dat, or two-theta and intensity "
                    "columns; a peak listing is indexed by converting it with a calibration "
                    "and --cell)");
    }
    // The interval is open: 0 and 180 themselves are refused.
    if (!(line->twoTheta > 0.0 && line->twoTheta < 180.0)) {
      return refuse("row " + std::to_string(row) +
                    ": two-theta must lie between 0 and 180 degrees");
    }
    // This is checked before the push, so at most kMostListedLines lines are kept and one more
    // refuses the list.
    if (lines.size() == kMostListedLines) {
      return refuse("more than " + std::to_string(kMostListedLines) + " lines");
    }
    lines.push_back(*line);
  }
  // bad() marks a read that failed, not the file's end, which only ends the loop.
  if (in.bad())
    return refuse("the file could not be read whole");
  if (lines.empty())
    return refuse("the list holds no line");
  return true;
}

}  // namespace pellum
