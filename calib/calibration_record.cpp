/*
 * Writes a calibration record as text and reads one back. WriteCalibrationRecord prints the lines.
 * WriteCalibrationRecordFile renders the record in memory first and refuses anything longer than
 * kMaxRecordBytes before it replaces the file. ReadCalibrationRecord reads a bounded buffer, cuts
 * it into lines and skips blanks and comments, then passes each line to a RecordParser. The parser
 * remembers each keyword it has seen and the first error; Finish then checks the lines every
 * record needs. HklField and HklOfField turn an hkl between its spaced form and the single field a
 * point line uses.
 */
#include "calib/calibration_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include "calib/calibration_points.h"
#include "calib/reference_table.h"
#include "calib/shortest_text.h"
#include "io/replacing_output_file.h"
#include "ui/printable_text.h"

namespace pellum {
namespace {

// The writer emits kMagic whole, but the reader compares its two words separately, so extra blanks
// or a tab between them still match.
constexpr std::string_view kMagic = "pellum-calibration 1";
constexpr std::string_view kMagicWord = "pellum-calibration";
constexpr std::string_view kFormatNumber = "1";

// Cuts at runs of blanks and tabs, so leading, trailing or doubled blanks make no empty field: "
// a1\t-0.5 " gives {"a1", "-0.5"}.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
      ++i;
    if (i > start)
      fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// The whole field must be consumed and the value finite: "1.5x" stops before the x and fails, and
// "inf" or "nan" parse but fail isfinite.
bool ReadNumber(std::string_view text, double& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool ReadNumbers(const std::vector<std::string_view>& fields, std::size_t first, double* values,
                 std::size_t count) {
  // The field count must match exactly, so "a1 1 2" fails as well as a bare "a1".
  if (fields.size() != first + count)
    return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!ReadNumber(fields[first + i], values[i]))
      return false;
  return true;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "1 0 10" -> {"1", "0", "10"}; an index is an optional minus and up to kMostIndexDigits
// digits.
bool SplitHkl(std::string_view hkl, char separator, std::vector<std::string_view>& indices) {
  indices.clear();
  while (true) {
    // With no separator left, find returns npos and min turns it into the size, so the last index
    // is the whole remainder.
    const std::size_t end = std::min(hkl.find(separator), hkl.size());
    const std::string_view index = hkl.substr(0, end);
    // Only one leading minus is stripped, so "-" leaves no digits and "--1" leaves a non-digit;
    // both are refused.
    const std::string_view digits = index.substr(index.substr(0, 1) == "-" ? 1 : 0);
    if (digits.empty() || digits.size() > kMostIndexDigits ||
        !std::all_of(digits.begin(), digits.end(), IsDigit))
      return false;
    indices.push_back(index);
    // Exactly three indices: "1 0" and "1 0 1 2" fail, and so does a trailing separator, because
    // it leaves an empty index.
    if (end == hkl.size())
      return indices.size() == 3;
    hkl.remove_prefix(end + 1);
  }
}

// The built-in table's reflection a point's field names ("311"), or -1.
int SlotOfField(std::string_view field) {
  // The comparison is made in field form, so "311" matches the table's "3 1 1".
  for (std::size_t i = 0; i < ReferenceTable.size(); ++i)
    if (HklField(ReferenceTable[i].hkl) == field)
      return static_cast<int>(i);
  return -1;
}

// A word of the record in a refusal, shown as it may be printed.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(PrintableText(text));
  quoted.push_back('"');
  return quoted;
}

class RecordParser {
 public:
  explicit RecordParser(CalibrationRecord& record) : record_(record) {}

  // One non-comment line; false with error_ set when it is not part of a record.
  bool Take(std::string_view line) {
    const std::vector<std::string_view> f = SplitFields(line);
    // The first line that is not a comment must be the magic. Fail("") clears the error and
    // returns true, so a match carries on.
    if (!sawMagic_) {
      // Blanks around the fields are passed over here as on every other line.
      sawMagic_ = f.size() == 2 && f[0] == kMagicWord && f[1] == kFormatNumber;
      return Fail(sawMagic_ ? "" : "not a Pellum calibration record");
    }
    // f[0] always exists, because the reader skips lines that hold only blanks before calling
    // Take.
    const std::string_view key = f[0];
    // Every keyword except point may appear only once; insert reports false for a repeat.
    if (key != "point" && !seen_.insert(std::string(key)).second)
      return Fail(Quoted(key).append(" is given twice"));
    CalibrationCoefficients& c = record_.coefficients;
    if (key == "model") {
      if (f.size() != 2 || (f[1] != "quadratic" && f[1] != "straight-line"))
        return Fail("the model is neither quadratic nor straight-line");
      record_.straightLine = f[1] == "straight-line";
      return true;
    }
    if (key == "rule") {
      const std::optional<ModelRule> rule = f.size() == 2 ? ParseModelRule(f[1]) : std::nullopt;
      if (!rule)
        return Fail("the rule is none of chi-square, line, quadratic, significant");
      record_.rule = *rule;
      return true;
    }
    if (key == "a1" || key == "a2" || key == "a3" || key == "delta") {
      // ReadNumbers with a count of one requires exactly two fields on the line.
      double* target = key == "a1" ? &c.a1 : key == "a2" ? &c.a2 : key == "a3" ? &c.a3 : &c.delta;
      // Fail with a non-empty message returns false, so this returns true only when the number was
      // read.
      return ReadNumbers(f, 1, target, 1) || Fail(std::string(key) + " is not a finite number");
    }
    if (key == "covariance")
      return TakeCovariance(f);
    if (key == "standard" || key == "wavelength")
      return TakeReference(f);
    if (key == "point")
      return TakePoint(f);
    if (key == "range")
      return true;  // recomputed from the points; kept in the file for the reader's eye
    return Fail(std::string("unknown line ").append(Quoted(key)));
  }

  bool Finish() {
    if (!sawMagic_)
      return Fail("not a Pellum calibration record");
    // delta, covariance and rule are optional and keep their defaults; only these four are
    // required.
    for (const char* key : {"model", "a1", "a2", "a3"})
      if (seen_.count(key) == 0)
        return Fail(std::string("no ") + key + " line");
    // Two readings are the fewest a calibration is fitted from, and the chart needs them.
    if (record_.points.size() < 2)
      return Fail("fewer than two points");
    if (record_.straightLine && record_.coefficients.a3 != 0.0)
      return Fail("a straight line with a3 not 0");
    // Both counts are 0 or 1, so this holds only when both lines are present or both are absent.
    if (seen_.count("standard") != seen_.count("wavelength"))
      return Fail("a standard needs its wavelength, and a wavelength its standard");
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  // Returns true only for an empty reason, which is what lets the magic line use Fail to report
  // success.
  bool Fail(std::string why) {
    error_ = std::move(why);
    return error_.empty();
  }

  bool TakeCovariance(const std::vector<std::string_view>& f) {
    double v[6];
    if (!ReadNumbers(f, 1, v, 6))
      return Fail("the covariance needs six finite numbers");
    // Spreads the six upper-triangle values into a row-major 3x3 matrix, mirroring C12, C13 and
    // C23 below the diagonal. This matches the indices {0,1,2,4,5,8} the writer prints.
    record_.covariance = {v[0], v[1], v[2], v[1], v[3], v[4], v[2], v[4], v[5]};
    record_.covarianceDefined = true;
    return true;
  }

  // "standard NAME A [C]" or "wavelength LAMBDA [RADIATION]", before the points they name.
  bool TakeReference(const std::vector<std::string_view>& f) {
    // TakePoint decides how to read a point by whether "standard" has been seen, so a reference
    // line after a point would change the meaning of points already taken.
    if (!record_.points.empty())
      return Fail("the standard and the wavelength come before the points");
    CalibrationReference& r = record_.reference;
    if (f[0] == "standard") {
      double numbers[2] = {0.0, 0.0};
      // With no C field, numbers[1] stays 0. That gives c = 0, which the writer reads as "print no
      // c".
      const bool shaped = f.size() == 3 || f.size() == 4;
      if (!shaped || !ReadNumbers(f, 2, numbers, f.size() - 2) || !(numbers[0] > 0.0) ||
          (f.size() == 4 && !(numbers[1] > 0.0)))
        return Fail("the standard is not \"standard NAME A [C]\" with a positive cell");
      r.standard = f[1];
      r.phaseId = r.standard;
      r.material.clear();  // not kept: the standard's name says it
      r.a = numbers[0];
      r.c = numbers[1];
      return true;
    }
    double wavelength = 0.0;
    if (f.size() < 2 || f.size() > 3 || !ReadNumber(f[1], wavelength) || !(wavelength > 0.0))
      return Fail("the wavelength is not \"wavelength LAMBDA [RADIATION]\" with a positive LAMBDA");
    r.wavelength = wavelength;
    // A missing radiation stays empty, and the writer then prints none.
    r.radiation = f.size() == 3 ? std::string(f[2]) : std::string();
    return true;
  }

  bool TakePoint(const std::vector<std::string_view>& f) {
    double v[2];
    // Against another reference, only the hkl's form is checked here; whether it is a line of that
    // reference, and at which two-theta, is left to the caller.
    if (seen_.count("standard") != 0) {
      const std::string hkl = f.size() == 4 ? HklOfField(f[1]) : std::string();
      if (hkl.empty() || !ReadNumbers(f, 2, v, 2))
        return Fail("a point is not \"point HKL READING ACTUAL\" of a line of the standard");
      record_.points.push_back({v[0], v[1], kPointSigma});
      record_.hkls.push_back(hkl);
      return true;
    }
    const int slot = f.size() == 4 ? SlotOfField(f[1]) : -1;
    // The exact comparison works because the writer prints the shortest text that reads back to
    // the same double.
    if (slot < 0 || !ReadNumbers(f, 2, v, 2) || v[1] != ReferenceTable[slot].twoTheta)
      return Fail("a point is not \"point HKL READING ACTUAL\" of a silicon reflection");
    if (record_.points.size() >= ReferenceTable.size())
      return Fail("more points than reference reflections");
    record_.points.push_back({v[0], v[1], kPointSigma});
    // The stored hkl is the table's own spaced text, not the field as it was written.
    record_.hkls.emplace_back(ReferenceTable[static_cast<std::size_t>(slot)].hkl);
    return true;
  }

  CalibrationRecord& record_;
  bool sawMagic_ = false;
  std::set<std::string> seen_;
  std::string error_;
};

}  // namespace

std::string HklField(std::string_view hkl) {
  std::vector<std::string_view> indices;
  // Text that is not three valid indices is returned unchanged.
  if (!SplitHkl(hkl, ' ', indices))
    return std::string(hkl);
  std::string field;
  // Unsigned single-digit indices are run together ("3 1 1" -> "311"). Any longer or signed index
  // puts commas between all three: "2 -1 0" -> "2,-1,0".
  const bool oneDigitEach =
      std::all_of(indices.begin(), indices.end(), [](std::string_view i) { return i.size() == 1; });
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (!oneDigitEach && i > 0)
      field.push_back(',');
    field.append(indices[i]);
  }
  return field;
}

std::string HklOfField(std::string_view field) {
  std::vector<std::string_view> indices;
  // A field without commas must be exactly three digits ("311"). A sign or a two-digit index needs
  // the comma form, which SplitHkl checks.
  if (field.find(',') == std::string_view::npos) {
    if (field.size() != 3 || !std::all_of(field.begin(), field.end(), IsDigit))
      return "";
    indices = {field.substr(0, 1), field.substr(1, 1), field.substr(2, 1)};
  } else if (!SplitHkl(field, ',', indices)) {
    return "";
  }
  return std::string(indices[0]) + ' ' + std::string(indices[1]) + ' ' + std::string(indices[2]);
}

void WriteCalibrationRecord(const CalibrationRecord& record, std::ostream& out) {
  const CalibrationCoefficients& c = record.coefficients;
  out << "# Pellum calibration: Actual 2 theta = a1 + a2 x + a3 x^2, x the experimental 2 theta\n"
      << kMagic << '\n';
  const CalibrationReference& reference = record.reference;
  // A fixed form: a record of the built-in table has no standard and no wavelength line, so
  // that it reads and is written exactly as records written before other references.
  if (!reference.IsBuiltInTable()) {
    out << "standard " << reference.standard << ' ' << ShortestText(reference.a);
    if (reference.c > 0.0)
      out << ' ' << ShortestText(reference.c);
    out << "\nwavelength " << ShortestText(reference.wavelength);
    if (!reference.radiation.empty())
      out << ' ' << reference.radiation;
    out << '\n';
  }
  out << "model " << (record.straightLine ? "straight-line" : "quadratic") << '\n';
  // The rule line is left out for ChiSquare, and a missing line reads back as ChiSquare.
  if (record.rule != ModelRule::ChiSquare)
    out << "rule " << ModelRuleName(record.rule) << '\n';
  out << "a1 " << ShortestText(c.a1) << '\n'
      << "a2 " << ShortestText(c.a2) << '\n'
      << "a3 " << ShortestText(c.a3) << '\n'
      << "delta " << ShortestText(c.delta) << '\n';
  if (record.covarianceDefined) {
    const auto& v = record.covariance;
    out << "covariance";
    // Prints only the upper triangle of the row-major matrix, in the order TakeCovariance expects.
    for (int index : {0, 1, 2, 4, 5, 8})
      out << ' ' << ShortestText(v[static_cast<std::size_t>(index)]);
    out << '\n';
  }
  double low = 0.0, high = 0.0;
  for (std::size_t i = 0; i < record.points.size(); ++i) {
    const CalibrationPoint& p = record.points[i];
    // Each point names its line, of the built-in table ("311") as of another reference.
    const std::string hkl = i < record.hkls.size() ? HklField(record.hkls[i]) : "000";
    out << "point " << hkl << ' ' << ShortestText(p.x) << ' ' << ShortestText(p.y) << '\n';
    // The first point seeds both bounds; after that each reading widens them.
    low = i == 0 || p.x < low ? p.x : low;
    high = i == 0 || p.x > high ? p.x : high;
  }
  // A record without points gets no range line.
  if (!record.points.empty())
    out << "range " << ShortestText(low) << ' ' << ShortestText(high) << '\n';
}

bool WriteCalibrationRecordFile(const std::string& path, const CalibrationRecord& record) {
  // Written out first, so that a record the reader would refuse as too long replaces
  // nothing: every record written reads back.
  std::ostringstream text;
  WriteCalibrationRecord(record, text);
  if (text.str().size() > kMaxRecordBytes)
    return false;
  // The file is written through ReplacingOutputFile, and Commit's result is what the caller sees.
  ReplacingOutputFile file(path);
  if (!file.Open())
    return false;
  file.Stream() << text.str();
  return file.Commit();
}

bool ReadCalibrationRecord(std::istream& in, CalibrationRecord& record, std::string& error) {
  // The record is reset first, so any line the file lacks leaves its default value.
  record = CalibrationRecord{};
  RecordParser parser(record);
  // One byte more than the limit is asked for: getting it proves the input is too long, while
  // exactly kMaxRecordBytes is accepted.
  std::string text(kMaxRecordBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  // A short read at end of file sets eof and fail, not bad, so only bad counts as a read error.
  if (in.bad() || text.size() > kMaxRecordBytes) {
    error = in.bad() ? "cannot be read" : "longer than a calibration record can be";
    return false;
  }
  // Read as the converters read their inputs: a byte-order mark is passed over, and a line
  // ends at LF, CR LF or a lone CR, whichever system wrote it.
  std::string_view rest(text);
  // Skips a UTF-8 byte-order mark.
  if (rest.substr(0, 3) == "\xEF\xBB\xBF")
    rest.remove_prefix(3);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end);
    // CR LF is consumed as one ending, so it yields no empty line between; a lone CR or LF takes
    // one byte.
    if (rest.substr(0, 2) == "\r\n")
      rest.remove_prefix(2);
    else if (!rest.empty())
      rest.remove_prefix(1);
    // A comment must have '#' in the first column. After leading blanks, "#" becomes a keyword and
    // is refused as unknown.
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#')
      continue;
    if (!parser.Take(line)) {
      error = parser.Error();
      return false;
    }
  }
  // Finish runs once after the last line, checking what only the whole record can show.
  if (!parser.Finish()) {
    error = parser.Error();
    return false;
  }
  return true;
}

}  // namespace pellum
