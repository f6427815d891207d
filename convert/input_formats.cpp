#include "convert/input_formats.h"

#include <array>

#include "convert/plain_columns.h"
#include "convert/xrdml_profile.h"
#include "convert/xylib_profile.h"
#include "io/input_file.h"

namespace pellum {
namespace {

using enum InputHolds;
using enum RowsFrom;

// The .pid and .txt roads come first, in this order: the dialogs' first filters are theirs.
// Pellum's own outputs (.dat, .pro) are no inputs, so a format that xylib reads under .dat
// (Rigaku, RIET7) is not taken.
constexpr std::array kFormats = {
    InputFormat{"Peak listing", "pid", PeakListing, FileLines, "", ".dat"},
    InputFormat{"Profile", "txt", Profile, FileLines, "", ".pro"},
    InputFormat{"xy columns", "xy", Profile, PlainColumns, "", ".pro"},
    InputFormat{"xye columns", "xye", Profile, PlainWithSu, "", ".pro"},
    InputFormat{"CSV columns", "csv tsv", Profile, PlainColumns, "", ".pro"},
    InputFormat{"PANalytical XRDML", "xrdml", Profile, Xrdml, "xrdml", ".pro"},
    InputFormat{"Bruker RAW", "raw", Profile, Xylib, "bruker_raw", ".pro"},
    InputFormat{"Bruker UXD", "uxd", Profile, Xylib, "uxd", ".pro"},
    InputFormat{"Philips RD", "rd sd", Profile, Xylib, "philips_rd", ".pro"},
    InputFormat{"Philips UDF", "udf", Profile, Xylib, "philips_udf", ".pro"},
    InputFormat{"Sietronics CPI", "cpi", Profile, Xylib, "cpi", ".pro"},
    InputFormat{"Powder CIF", "cif", Profile, Xylib, "pdcif", ".pro"},
    InputFormat{"ChiPLOT", "chi", Profile, Xylib, "chiplot", ".pro"},
    InputFormat{"DBWS", "dbw rit neu", Profile, Xylib, "dbws", ".pro"},
    InputFormat{"XFIT XDD", "xdd", Profile, Xylib, "xfit_xdd", ".pro"},
};

bool Built(const InputFormat& format) {
  return format.rows != Xylib || XylibBuilt();
}

const std::vector<InputFormat>& BuiltFormats() {
  static const std::vector<InputFormat> built = [] {
    std::vector<InputFormat> formats;
    for (const InputFormat& format : kFormats) {
      if (Built(format))
        formats.push_back(format);
    }
    return formats;
  }();
  return built;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether path ends in '.' and extension, in any letter case. For ".pid" and ".txt" this is
// the test of a path's last four characters the converters were always chosen by.
bool EndsWithExtension(std::string_view path, std::string_view extension) {
  if (path.size() < extension.size() + 1)
    return false;
  const std::string_view tail = path.substr(path.size() - extension.size() - 1);
  if (tail.front() != '.')
    return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if (Lower(tail[i + 1]) != extension[i])
      return false;
  }
  return true;
}

template <typename Each>
void ForEachExtension(std::string_view extensions, Each each) {
  while (!extensions.empty()) {
    const std::size_t blank = extensions.find(' ');
    each(extensions.substr(0, blank));
    extensions = blank == std::string_view::npos ? "" : extensions.substr(blank + 1);
  }
}

bool ReadRows(const InputFormat& format, const std::string& path, const ProfileChoice& choice,
              MeasuredProfile& profile, std::string& why) {
  switch (format.rows) {
    case PlainColumns:
    case PlainWithSu: {
      if (choice.block != 0) {
        why = "the file holds 1 scan, not " + std::to_string(choice.block + 1);
        return false;
      }
      InputFile input;
      if (!input.Open(path)) {
        why = "cannot be opened";
        return false;
      }
      profile.source = std::string(format.name);
      return ReadPlainColumns(input.Stream(), format.rows == PlainWithSu, profile, why);
    }
    case Xrdml:
      // XRDML 2 writes <counts> where version 1 wrote <intensities>; xylib reads only the
      // latter, so Pellum reads the former itself, and both where xylib is not built.
      if (!XylibBuilt() || IsXrdmlWithCounts(path))
        return ReadXrdmlProfile(path, choice.block, profile, why);
      if (!ReadXylibProfile(path, format.reader, format.name, choice.block, profile, why))
        return false;
      // xylib reads no wavelength from an XRDML file; its header states one.
      TakeXrdmlRadiation(path, profile);
      return true;
    case Xylib:
      return ReadXylibProfile(path, format.reader, format.name, choice.block, profile, why);
    case FileLines:
      break;
  }
  why = "is read line by line, not as a profile of its own";
  return false;
}

}  // namespace

std::span<const InputFormat> InputFormats() {
  return BuiltFormats();
}

const InputFormat* FormatOfPath(std::string_view path) {
  for (const InputFormat& format : BuiltFormats()) {
    bool matches = false;
    ForEachExtension(format.extensions, [&](std::string_view extension) {
      matches = matches || EndsWithExtension(path, extension);
    });
    if (matches)
      return &format;
  }
  return nullptr;
}

std::string FormatsNotBuilt() {
  std::string names;
  for (const InputFormat& format : kFormats) {
    if (!Built(format))
      names += (names.empty() ? "" : ", ") + std::string(format.name);
  }
  return names.empty() ? names : names + " (built without xylib)";
}

std::string PatternsOf(const InputFormat& format) {
  std::string patterns;
  ForEachExtension(format.extensions, [&](std::string_view extension) {
    patterns += (patterns.empty() ? "*." : " *.") + std::string(extension);
  });
  return patterns;
}

bool ReadFormatProfile(const InputFormat& format, const std::string& path,
                       const ProfileChoice& choice, MeasuredProfile& profile, std::string& why) {
  profile = MeasuredProfile{};
  if (!ReadRows(format, path, choice, profile, why))
    return false;
  why = WhyNoScan(profile);
  return why.empty();
}

}  // namespace pellum
