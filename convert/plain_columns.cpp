#include "convert/plain_columns.h"

#include <array>
#include <charconv>
#include <string_view>

#include "convert/line_reader.h"

namespace pellum {
namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '\v' || c == '\f';
}

// A whole field as one number, or false.
bool ReadNumber(std::string_view field, double& value) {
  if (!field.empty() && field.front() == '+')
    field.remove_prefix(1);
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size();
}

// The numbers of a line, up to three; how many fields it has in all is counted, so that a
// fourth field that is no number still makes the line no row. -1 when a field is no number.
int ReadRow(std::string_view line, std::array<double, 3>& numbers) {
  int count = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i]))
      ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsSeparator(line[i]))
      ++i;
    if (start == i)
      break;
    double value = 0.0;
    if (!ReadNumber(line.substr(start, i - start), value))
      return -1;
    if (count < 3)
      numbers[static_cast<std::size_t>(count)] = value;
    ++count;
  }
  return count;
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsSeparator(line.front()))
    line.remove_prefix(1);
  while (!line.empty() && IsSeparator(line.back()))
    line.remove_suffix(1);
  return line;
}

// The line as a message quotes it: its first 40 bytes, control bytes shown as '?'.
std::string Quoted(std::string_view line) {
  std::string text(line.substr(0, 40));
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
      c = '?';
  }
  return line.size() > 40 ? text + "..." : text;
}

}  // namespace

bool ReadPlainColumns(std::istream& in, bool thirdIsSu, MeasuredProfile& profile,
                      std::string& why) {
  profile.twoTheta.clear();
  profile.intensity.clear();
  profile.su.clear();
  std::string line;
  std::uint64_t number = 0;
  std::size_t withSu = 0;
  std::array<double, 3> row{};
  while (ReadTextLine(in, line, kKeptLineBytes)) {
    ++number;
    const std::string_view text = Trimmed(line);
    if (text.empty() || text.front() == '#' || text.front() == '!' || text.front() == ';')
      continue;
    const int count = ReadRow(text, row);
    if (count < 2) {
      if (profile.twoTheta.empty())
        continue;  // the header: names, a title, a point count
      why = "line " + std::to_string(number) + " is no row of numbers: " + Quoted(text);
      return false;
    }
    if (profile.twoTheta.size() == kMaxProfilePoints) {
      why = "more than " + std::to_string(kMaxProfilePoints) + " points";
      return false;
    }
    profile.twoTheta.push_back(row[0]);
    profile.intensity.push_back(row[1]);
    if (thirdIsSu && count >= 3) {
      profile.su.resize(profile.twoTheta.size() - 1);  // keeps the su at its point's index
      profile.su.push_back(row[2]);
      ++withSu;
    }
  }
  if (in.bad()) {
    why = "the file could not be read whole";
    return false;
  }
  if (withSu != profile.twoTheta.size()) {
    profile.su.clear();  // an su for some points only is no su of the profile
  }
  return true;
}

}  // namespace pellum
