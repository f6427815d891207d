#pragma once
// The one table of the files Pellum reads: what each holds, how its rows are read, and what
// it is converted to. Dispatch, pellum-cli's plan, the open dialogs, the CIF export and the
// line finder all read it; a new format is one entry (docs/architecture.md).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/measured_profile.h"

namespace pellum {

enum class InputHolds {
  PeakListing,  // read by the listing converter, written as .dat, the CIF's peak block
  Profile,      // read by the profile converter, written as .pro, the CIF's profile block
};

// How a format's rows are read.
enum class RowsFrom {
  FileLines,     // the file's own lines, by the converter itself (.pid and .txt, as ever)
  PlainColumns,  // columns of numbers with comments and a header (ReadPlainColumns)
  PlainWithSu,   // as PlainColumns, the third column the intensity's su (xye)
  Xylib,         // through xylib, its format named by `reader`
  Xrdml,         // XRDML 2 by Pellum's own reader; an XRDML 1 file through xylib's `reader`
};

struct InputFormat {
  std::string_view name;        // as the dialogs and messages name it: "Bruker RAW"
  std::string_view extensions;  // lower case, blank-separated, without dots: "rd sd"
  InputHolds holds;
  RowsFrom rows;
  std::string_view reader;           // xylib's name of the format: "bruker_raw"
  std::string_view outputExtension;  // ".pro"
};

// Every format this build reads, the peak listing and the profile first. Without xylib the
// formats read through it are left out (FormatsNotBuilt names them).
std::span<const InputFormat> InputFormats();

// The format of path by its extension in any letter case, or nullptr:
//   "/d/FILM.PID" -> the peak listing   "/d/scan.xrdml" -> PANalytical XRDML
//   "/d/film.dat" -> nullptr (Pellum's own reflection list is no input)
const InputFormat* FormatOfPath(std::string_view path);

// The names of the formats this build cannot read, with why, or empty:
//   "Bruker RAW, Bruker UXD, ... (built without xylib)"
std::string FormatsNotBuilt();

// A format's patterns as a file dialog takes them: "*.rd *.sd".
std::string PatternsOf(const InputFormat& format);

// Which scan of a file with several to take: 0 the first.
struct ProfileChoice {
  int block = 0;
};

// Reads the profile of a format whose rows are not the file's own lines (rows other than
// FileLines) and checks that it is a two-theta scan (WhyNoScan). False, with why, otherwise.
bool ReadFormatProfile(const InputFormat& format, const std::string& path,
                       const ProfileChoice& choice, MeasuredProfile& profile, std::string& why);

}  // namespace pellum
