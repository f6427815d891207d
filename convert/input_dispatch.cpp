/*
 * Routes an input path through the format table: FormatOfPath picks the format, and its rows
 * setting decides whether a converter reads the file's own lines or the rows are first read by
 * format and turned into text for ConvertProfileRows. ReadProfileRows is the shared step of that
 * second road, and can also report what the file states of its radiation. The remaining helpers
 * derive output paths beside the input and phrase why an input cannot be used.
 */
#include "convert/input_dispatch.h"

#include "convert/input_formats.h"
#include "convert/listing_converter.h"
#include "convert/output_naming.h"
#include "convert/profile_converter.h"
#include "io/input_file.h"
#include "ui/user_texts.h"

namespace pellum {

namespace {

// Drops every message, so a name that makes no base name becomes an empty path for the caller
// instead of a dialog.
class QuietMessages : public MessageSink {
 public:
  void ShowMessage(std::string_view, std::string_view, MessageKind) override {}
};

}  // namespace

bool IsProfilePath(std::string_view path) {
  const InputFormat* format = FormatOfPath(path);
  return format != nullptr && format->holds == InputHolds::Profile;
}

std::string OutputPathBeside(std::string_view inputPath, std::string_view extension) {
  std::string baseName;
  QuietMessages quiet;
  if (MakeBaseName(inputPath, baseName, quiet) == 0) {
    return "";
  }
  return MakeOutputPath(baseName, extension);
}

std::string ConvertedOutputPath(std::string_view inputPath) {
  const InputFormat* format = FormatOfPath(inputPath);
  return format == nullptr ? "" : OutputPathBeside(inputPath, format->outputExtension);
}

bool ReadProfileRows(const std::string& path, const ProfileChoice& choice, std::string& rows,
                     std::string& why, ProfileStatement* stated) {
  const InputFormat* format = FormatOfPath(path);
  // True with empty rows tells the caller to stream the file itself: unknown paths and the
  // line-by-line formats are not parsed here.
  if (format == nullptr || format->rows == RowsFrom::FileLines) {
    rows.clear();
    return true;
  }
  MeasuredProfile profile;
  if (!ReadFormatProfile(*format, path, choice, profile, why)) {
    return false;
  }
  if (stated != nullptr) {
    const std::string radiation = StatedRadiation(profile);
    // The stated text is the profile's source, then "; no wavelength stated" when StatedRadiation
    // gives nothing, otherwise "; " and the radiation.
    stated->text =
        profile.source + (radiation.empty() ? "; no wavelength stated" : "; " + radiation);
    stated->wavelength = profile.wavelength;
  }
  rows = ProfileRowsText(profile);
  return true;
}

std::string_view WhyNotAFile(const std::string& path) {
  switch (InputProblemOf(path)) {
    case InputProblem::Missing:
      return texts::kNoSuchFile;
    case InputProblem::Folder:
      return texts::kFolderNotFile;
    case InputProblem::NotRegular:
      return texts::kNotRegularFile;
    case InputProblem::None:
      break;
  }
  // InputProblem::None ends the switch with no text, so a regular file gets an empty view.
  return {};
}

std::string PathSaying(const std::string& path, std::string_view why) {
  return why.empty() ? path : path + " (" + std::string(why) + ")";
}

int ConvertInputFile(const std::string& inputPath, const CalibrationCoefficients& coefficients,
                     MessageSink& messages, ConversionStats* stats, const ProfileChoice& choice) {
  // The open-file dialog shows FILM.PID under "*.pid", so the test ignores letter case.
  const InputFormat* format = FormatOfPath(inputPath);
  if (format == nullptr) {
    return 0;
  }
  if (format->rows == RowsFrom::FileLines) {
    return format->holds == InputHolds::PeakListing
               ? ConvertListingFile(inputPath, coefficients, messages, stats)
               : ConvertProfileFile(inputPath, coefficients, messages, stats);
  }
  // As the converters do, a file that cannot be opened is left to the caller's message.
  if (InputFile input; !input.Open(inputPath)) {
    return 0;
  }
  std::string rows;
  std::string why;
  // Unlike the open failure above, a file that cannot be read as its format gets its own message,
  // with why in parentheses.
  if (!ReadProfileRows(inputPath, choice, rows, why)) {
    messages.ShowMessage(PathSaying(inputPath, why), texts::kInvalidFormat, MessageKind::Error);
    return 0;
  }
  return ConvertProfileRows(inputPath, rows, coefficients, messages, stats);
}

}  // namespace pellum
