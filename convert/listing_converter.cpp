#include "convert/listing_converter.h"

#include <array>
#include <charconv>
#include <cmath>

#include "calib/hkl_text.h"
#include "convert/conversion_finish.h"
#include "convert/field_number.h"
#include "convert/fixed_rows.h"
#include "convert/line_reader.h"
#include "convert/output_naming.h"
#include "convert/row_block.h"
#include "convert/token.h"
#include "io/input_file.h"
#include "io/replacing_output_file.h"

namespace pellum {

namespace {

// Two-theta (field 0) and intensity (field 4) of a listing row.
constexpr int kTwoThetaField = 0;
constexpr int kIntensityField = 4;

// Reads lines until one ends the header. False when the input ends first. A header line
// longer than the kept bytes is judged by the first field within them, and its line end is
// still found, so the heading after a long title line is found too.
bool SkipHeader(std::istream& in, std::string& line, std::string& token) {
  while (ReadTextLine(in, line, kKeptLineBytes)) {
    if (ExtractToken(0, line, token) == 1 && EndsListingHeader(token)) {
      return true;
    }
  }
  return false;
}

// The row's line fields, or false for a line that is no row: a row needs its fifth field; a
// shorter or empty line would otherwise be converted from a field of some earlier line.
bool RowOf(const std::string& line, ListingRow& row, std::size_t& found) {
  std::array<std::string_view, kIntensityField + 1> fields;
  found = SplitLineTokens(line, fields);
  if (found != fields.size())
    return false;
  row.reading = ParseFieldNumber(fields[kTwoThetaField]);
  row.intensity = ParseFieldNumber(fields[kIntensityField]);
  return true;
}

}  // namespace

bool ReadListingRows(std::istream& in, std::vector<ListingRow>& rows, std::size_t maxRows) {
  rows.clear();
  std::string line;
  std::string token;
  if (!SkipHeader(in, line, token))
    return false;
  const int suColumn = ListingSuColumn(line);
  ListingRow row;
  std::size_t found = 0;
  while (ReadTextLine(in, line, kKeptLineBytes)) {
    if (!RowOf(line, row, found))
      continue;
    row.su = suColumn < 0 ? NAN : ListingRowSu(line, suColumn);
    if (rows.size() == maxRows)
      return false;
    rows.push_back(row);
  }
  return !in.bad();
}

int ListingSuColumn(std::string_view heading) {
  std::string token;
  for (int n = 1; ExtractToken(n, heading, token) == 1; ++n)
    if (token.size() == 2 && (token[0] | 0x20) == 's' && (token[1] | 0x20) == 'u')
      return n;
  return -1;
}

double ListingRowSu(std::string_view line, int column) {
  std::string token;
  if (ExtractToken(column, line, token) != 1)
    return NAN;
  double su = NAN;
  const char* end = token.data() + token.size();
  const auto [after, error] = std::from_chars(token.data(), end, su);
  if (error != std::errc() || after != end)
    return NAN;
  // A su written as 0.00000 was below half its last digit (a synchrotron line's), not none:
  // taken for that half, the line keeps the weight of the best read instead of a typed default.
  const std::size_t point = token.find('.');
  if (su == 0.0 && point != std::string::npos && token.find_first_of("eE") == std::string::npos)
    return 0.5 * std::pow(10.0, -static_cast<double>(token.size() - point - 1));
  return su;
}

// The column heading of a listing begins with "2-Theta". Its characters serve as a set.
bool EndsListingHeader(std::string_view firstField) {
  if (firstField.empty()) {
    return false;
  }
  switch (firstField.front()) {
    case '2':
    case '-':
    case 'T':
    case 'h':
    case 'e':
    case 't':
    case 'a':
      return true;
    default:
      return false;
  }
}

ConversionOutcome ConvertListing(std::istream& in, std::ostream& out, std::string_view outputPath,
                                 const CalibrationCoefficients& coefficients,
                                 ConversionStats* stats, const std::vector<RowIndices>* indices) {
  std::string block;
  block.reserve(kRowBlockSize + 256);
  block.append(outputPath);
  block.push_back('\n');

  std::string line;
  std::string token;
  if (!SkipHeader(in, line, token)) {
    FlushRowBlock(out, block);
    return in.bad() ? ConversionOutcome::ReadFailed : ConversionOutcome::InvalidFormat;
  }

  std::uint64_t skipped = 0;
  std::uint64_t skippedText = 0;  // skipped lines that held some field
  std::uint64_t rows = 0;
  std::uint64_t outside = 0;
  ListingRow row;
  std::size_t found = 0;
  while (ReadTextLine(in, line, kKeptLineBytes)) {
    if (!RowOf(line, row, found)) {
      ++skipped;
      skippedText += found > 0 ? 1 : 0;
      continue;
    }
    ++rows;
    outside += OutsideCalibratedRange(stats, row.reading) ? 1 : 0;
    const double twoTheta = CalibratedTwoTheta(coefficients, row.reading);

    if (indices == nullptr) {
      block.append("0 0 0  ");
    } else if (rows > indices->size()) {
      return ConversionOutcome::ReadFailed;
    } else if (const RowIndices& hkl = (*indices)[rows - 1]; hkl.written) {
      block.append(HklText(hkl.h, hkl.k, hkl.l) + "  ");
    } else {
      continue;
    }
    AppendFixedRow(block, twoTheta, 6, 10);
    const std::size_t intensityAt = block.size();
    AppendFixedRow(block, row.intensity, 1, 10);
    // An intensity of ten characters or more (10000000.0) would run into the two-theta and
    // the row would no longer read back as its fields: one blank keeps them apart.
    if (block[intensityAt] != ' ')
      block.insert(intensityAt, 1, ' ');
    block.push_back('\n');
    if (block.size() >= kRowBlockSize && !FlushRowBlock(out, block)) {
      return ConversionOutcome::WriteFailed;
    }
  }
  if (in.bad() || (indices != nullptr && rows != indices->size())) {
    return ConversionOutcome::ReadFailed;
  }
  if (stats != nullptr) {
    stats->skippedLines = skipped;
    stats->rowsOutsideRange = outside;
  }
  // Text after the heading and not one row in it: not a listing whose header merely ended
  // by chance ("this is ..." begins with t) should become an empty list. A heading alone,
  // or followed by blank lines only, is a listing without peaks.
  if (rows == 0 && skippedText > 0) {
    FlushRowBlock(out, block);
    return ConversionOutcome::NoRows;
  }

  block.append("0 0 0\n");
  if (!FlushRowBlock(out, block) || !out.flush()) {
    return ConversionOutcome::WriteFailed;
  }
  return ConversionOutcome::Converted;
}

int ConvertListingFile(const std::string& inputPath, const CalibrationCoefficients& coefficients,
                       MessageSink& messages, ConversionStats* stats,
                       const std::vector<RowIndices>* indices) {
  std::string baseName;
  if (MakeBaseName(inputPath, baseName, messages) == 0) {
    return 0;
  }
  const std::string outputPath = MakeOutputPath(baseName, ".dat");

  InputFile input;
  if (!input.Open(inputPath)) {
    return 0;
  }
  // The output is opened before the header is examined, so that an output that cannot
  // be written is reported first, as it always was; it replaces nothing until the end.
  ReplacingOutputFile output(outputPath);
  if (!output.Open()) {
    return RefuseOutput(outputPath, messages);
  }
  ConversionStats counted;
  ConversionStats& said = stats != nullptr ? *stats : counted;
  const ConversionOutcome outcome =
      ConvertListing(input.Stream(), output.Stream(), outputPath, coefficients, &said, indices);
  if (outcome == ConversionOutcome::NoRows) {
    output.Discard();
    return RefuseNoRows(inputPath, said.skippedLines, messages);
  }
  return FinishConversion(outcome, output, inputPath, outputPath, messages);
}

}  // namespace pellum
