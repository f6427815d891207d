// The golden outputs of a calibration against another reference (tests/data/app): what
// either program writes for the same readings, its folder written as <dir>.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ui/version.h"

namespace pellum::testing {

inline constexpr std::array<const char*, 4> kGoldenOutputs = {"fitdata.txt", "film.cal", "film.cif",
                                                              "film.dat"};

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The output name written in folder, each mention of folder as <dir>: the golden's form.
inline std::string LocalOutput(const std::string& folder, const std::string& name) {
  std::string text = ReadWhole(std::filesystem::path(folder) / name);
  for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
    text.replace(at, folder.size(), "<dir>");
  return text;
}

// The golden of a case, the program's version in place of @VERSION@.
inline std::string GoldenOutput(const std::string& caseName, const std::string& name) {
  std::string text =
      ReadWhole(std::filesystem::path(PELLUM_TEST_DATA_DIR) / "app" / caseName / name);
  for (std::size_t at; (at = text.find("@VERSION@")) != std::string::npos;)
    text.replace(at, 9, kVersion);
  return text;
}

}  // namespace pellum::testing
