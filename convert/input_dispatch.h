#pragma once

#include <string>
#include <string_view>

#include "calib/calibration_coefficients.h"
#include "convert/conversion_stats.h"
#include "ui/message_sink.h"

namespace pellum {

// The last four characters of path, which choose the converter; a shorter path is
// returned whole, and so can match neither ".pid" nor ".txt".
//
//   TakeExtension("/data/film.pid") -> ".pid"      TakeExtension("a.p") -> "a.p"
std::string TakeExtension(std::string_view path);

// Whether path names a profile (".txt" in any letter case), which ConvertInputFile gives to
// the profile converter.
bool IsProfilePath(std::string_view path);

// The output ConvertInputFile writes for inputPath, or empty for a path it does not convert.
//
//   ConvertedOutputPath("/data/run.2/FILM.TXT") -> "/data/run.2/FILM.pro"
//   ConvertedOutputPath("/data/film.csv")       -> ""
std::string ConvertedOutputPath(std::string_view inputPath);

// Why path is no file to read, as the file system tells: "no such file", "a folder, not a
// file" or "not a regular file"; empty for a regular file, or when the system says no more.
std::string_view WhyNotAFile(const std::string& path);

// path with why after it in parentheses, as a message about an input says it; path alone
// when why is empty.
//   ("/data/missing.pid", "no such file") -> "/data/missing.pid (no such file)"
std::string PathSaying(const std::string& path, std::string_view why);

// Converts the file by its extension, in any letter case: ".pid" (FILM.PID too) goes to
// ConvertListingFile, ".txt" to ConvertProfileFile. Returns that converter's result, or 0
// without a message for any other extension. The caller shows "Cannot open a file!" after
// a 0.
int ConvertInputFile(const std::string& inputPath, const CalibrationCoefficients& coefficients,
                     MessageSink& messages, ConversionStats* stats = nullptr);

}  // namespace pellum
