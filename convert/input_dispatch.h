#pragma once

#include <string>
#include <string_view>

#include "calib/calibration_coefficients.h"
#include "convert/conversion_stats.h"
#include "convert/input_formats.h"
#include "ui/message_sink.h"

namespace pellum {

// Whether path names a profile (".txt" in any letter case, or another profile format of the
// table, InputFormats), which ConvertInputFile gives to the profile converter.
bool IsProfilePath(std::string_view path);

// The output ConvertInputFile writes for inputPath, or empty for a path it does not convert.
//
//   ConvertedOutputPath("/data/run.2/FILM.TXT") -> "/data/run.2/FILM.pro"
//   ConvertedOutputPath("/data/scan.xrdml")     -> "/data/scan.pro"
//   ConvertedOutputPath("/data/film.dat")       -> ""
std::string ConvertedOutputPath(std::string_view inputPath);

// The input's path up to the first dot of its name, then extension; empty when the name
// makes no base name.
//   OutputPathBeside("/data/film.txt", ".dat") -> "/data/film.dat"
std::string OutputPathBeside(std::string_view inputPath, std::string_view extension);

// Why path is no file to read, as the file system tells: "no such file", "a folder, not a
// file" or "not a regular file"; empty for a regular file, or when the system says no more.
std::string_view WhyNotAFile(const std::string& path);

// path with why after it in parentheses, as a message about an input says it; path alone
// when why is empty.
//   ("/data/missing.pid", "no such file") -> "/data/missing.pid (no such file)"
std::string PathSaying(const std::string& path, std::string_view why);

// What a profile's file says of itself: what was read and the radiation it states.
struct ProfileStatement {
  std::string text;         // "Bruker RAW, block 1 of 2; Cu K-alpha1, 1.540600 Angstrom"
  double wavelength = 0.0;  // the K-alpha1 it states, Angstrom; 0 when it states none
};

// The rows of the profile at path in the profile converter's layout (ProfileRowsText), read
// by its format, for a format whose rows are not the file's own lines; rows is left empty for
// a .txt, a .pid or a file of no format of the table, whose lines are read as they stand.
// False, with why ("xylib: unexpected end of file", "the two-theta does not increase: ..."),
// when the file cannot be read as its format or holds no two-theta scan. stated, when given,
// receives what the file says of itself (left empty for the .txt road).
bool ReadProfileRows(const std::string& path, const ProfileChoice& choice, std::string& rows,
                     std::string& why, ProfileStatement* stated = nullptr);

// Converts the file by its format (InputFormats, by extension in any letter case): ".pid"
// (FILM.PID too) goes to ConvertListingFile, ".txt" to ConvertProfileFile, every other
// profile format, read with choice, to ConvertProfileRows. Returns that converter's result,
// or 0 without a message for a file of no format or one that cannot be opened; a file that
// cannot be read as its format gets its path and why under "Invalid file format!". The
// caller shows "Cannot open a file!" after a 0.
int ConvertInputFile(const std::string& inputPath, const CalibrationCoefficients& coefficients,
                     MessageSink& messages, ConversionStats* stats = nullptr,
                     const ProfileChoice& choice = {});

}  // namespace pellum
