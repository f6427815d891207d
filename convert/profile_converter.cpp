/*
 * Turns a profile of two-theta and intensity lines into a .pro whose rows give the calibrated
 * two-theta and the intensity as a percentage of the largest one. Conversion takes two passes over
 * the same input. FindProfileMaximum reads every line after the header for the maximum; the stream
 * is then put back at its start, and WriteCalibratedProfile reads it again and divides by that
 * maximum. ConvertProfileFile does this for a file, and ConvertProfileRows for text already in
 * memory. Rows gather in a block that is flushed to a ReplacingOutputFile, which is opened only
 * after the first pass.
 */
#include "convert/profile_converter.h"

#include <array>
#include <sstream>

#include "convert/conversion_finish.h"
#include "convert/field_number.h"
#include "convert/fixed_rows.h"
#include "convert/line_reader.h"
#include "convert/output_naming.h"
#include "convert/row_block.h"
#include "convert/token.h"
#include "io/input_file.h"
#include "io/replacing_output_file.h"
#include "ui/user_texts.h"

namespace pellum {

namespace {

constexpr int kTwoThetaField = 0;
constexpr int kIntensityField = 1;

// The header names four columns while every row carries only the first two: readers of
// .pro files expect this header exactly as it is.
constexpr std::string_view kHeader = "2 theta (degree)\tI/I(max)x100\treflec_x\treflec_y\n";

}  // namespace

bool FindProfileMaximum(std::istream& in, double& maximum) {
  maximum = 0.0;
  std::string line;
  // The first line is read and dropped as the header. False comes only when even that line is
  // missing, so a header with no rows is still converted.
  if (!ReadTextLine(in, line, kKeptLineBytes)) {
    return false;
  }
  // A line counts only when SplitLineTokens fills both fields. Given intensities 50 and 200 and a
  // one-field line, the maximum is 200.
  std::array<std::string_view, kIntensityField + 1> fields;
  while (ReadTextLine(in, line, kKeptLineBytes)) {
    // Only a strictly greater intensity replaces the maximum, so it stays 0.0 when no
    // intensity is positive, and a not-a-number never becomes it.
    if (SplitLineTokens(line, fields) == fields.size()) {
      const double intensity = ParseFieldNumber(fields[kIntensityField]);
      if (intensity > maximum) {
        maximum = intensity;
      }
    }
  }
  return true;
}

ConversionOutcome WriteCalibratedProfile(std::istream& in, std::ostream& out, double maximum,
                                         const CalibrationCoefficients& coefficients,
                                         ConversionStats* stats) {
  std::string block;
  block.reserve(kRowBlockSize + 128);
  // The header enters the block before anything is read, so the early return below still flushes
  // it.
  block.append(kHeader);

  std::string line;
  if (!ReadTextLine(in, line, kKeptLineBytes)) {
    FlushRowBlock(out, block);
    return in.bad() ? ConversionOutcome::ReadFailed : ConversionOutcome::InvalidFormat;
  }

  std::uint64_t skipped = 0;
  std::uint64_t outside = 0;
  std::array<std::string_view, kIntensityField + 1> fields;
  while (ReadTextLine(in, line, kKeptLineBytes)) {
    // Both numbers must come from this line; a line without its intensity is skipped.
    if (SplitLineTokens(line, fields) != fields.size()) {
      ++skipped;
      continue;
    }
    const double reading = ParseFieldNumber(fields[kTwoThetaField]);
    outside += OutsideCalibratedRange(stats, reading) ? 1 : 0;
    const double twoTheta = CalibratedTwoTheta(coefficients, reading);
    // With maximum 200, an intensity of 50 gives 50 / 200 * 100 = 25. A maximum of 0.0 gives nan
    // for 0 and -inf for a negative.
    const double relative = ParseFieldNumber(fields[kIntensityField]) / maximum * 100.0;

    AppendFixedRow(block, twoTheta, 6);
    block.push_back('\t');
    AppendFixedRow(block, relative, 6);
    block.push_back('\n');
    // Flushing whenever the block reaches kRowBlockSize keeps memory bounded for a long profile. A
    // failed flush stops the conversion at once.
    if (block.size() >= kRowBlockSize && !FlushRowBlock(out, block)) {
      return ConversionOutcome::WriteFailed;
    }
  }
  if (in.bad()) {
    return ConversionOutcome::ReadFailed;
  }
  // The stats are set only when the whole input was read and no flush failed. On any earlier
  // return they stay as the caller had them.
  if (stats != nullptr) {
    stats->skippedLines = skipped;
    stats->rowsOutsideRange = outside;
  }
  if (!FlushRowBlock(out, block) || !out.flush()) {
    return ConversionOutcome::WriteFailed;
  }
  return ConversionOutcome::Converted;
}

int ConvertProfileFile(const std::string& inputPath, const CalibrationCoefficients& coefficients,
                       MessageSink& messages, ConversionStats* stats) {
  return ConvertProfileFile(inputPath, coefficients, messages, stats, {});
}

int ConvertProfileFile(const std::string& inputPath, const CalibrationCoefficients& coefficients,
                       MessageSink& messages, ConversionStats* stats,
                       const std::function<void()>& betweenPasses) {
  std::string baseName;
  if (MakeBaseName(inputPath, baseName, messages) == 0) {
    return 0;
  }
  const std::string outputPath = MakeOutputPath(baseName, ".pro");

  InputFile input;
  if (!input.Open(inputPath)) {
    return 0;
  }
  double maximum = 0.0;
  const bool headed = FindProfileMaximum(input.Stream(), maximum);
  // A failed read also leaves headed false, so it is tested first; otherwise it would be reported
  // as an invalid format.
  if (input.Stream().bad()) {
    return RefuseUnreadInput(inputPath, messages);
  }
  if (!headed) {
    messages.ShowMessage(inputPath, texts::kInvalidFormat, MessageKind::Error);
    return 0;
  }
  if (betweenPasses) {
    betweenPasses();
  }
  input.Rewind();

  // The output is opened only after the first pass, so an input without a header is refused before
  // any output is opened.
  ReplacingOutputFile output(outputPath);
  if (!output.Open()) {
    return RefuseOutput(outputPath, messages);
  }
  const ConversionOutcome outcome =
      WriteCalibratedProfile(input.Stream(), output.Stream(), maximum, coefficients, stats);
  return FinishConversion(outcome, output, inputPath, outputPath, messages);
}

int ConvertProfileRows(const std::string& inputPath, const std::string& rows,
                       const CalibrationCoefficients& coefficients, MessageSink& messages,
                       ConversionStats* stats) {
  std::string baseName;
  if (MakeBaseName(inputPath, baseName, messages) == 0) {
    return 0;
  }
  const std::string outputPath = MakeOutputPath(baseName, ".pro");
  std::istringstream input(rows);
  double maximum = 0.0;
  if (!FindProfileMaximum(input, maximum)) {
    messages.ShowMessage(inputPath, texts::kInvalidFormat, MessageKind::Error);
    return 0;
  }
  // The first pass read to the end of the string. Its stream state is cleared so that the seek
  // back to the start can succeed and the second pass reads the same rows.
  input.clear();
  input.seekg(0, std::ios::beg);

  ReplacingOutputFile output(outputPath);
  if (!output.Open()) {
    return RefuseOutput(outputPath, messages);
  }
  const ConversionOutcome outcome =
      WriteCalibratedProfile(input, output.Stream(), maximum, coefficients, stats);
  return FinishConversion(outcome, output, inputPath, outputPath, messages);
}

}  // namespace pellum
