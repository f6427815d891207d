// Arbitrary bytes as a file of each instrument format of the table (plain columns, XRDML,
// and xylib's formats where built): reading never crashes, throws or runs away with memory;
// a profile it takes is a two-theta scan, written in the profile converter's rows; a file it
// refuses says why, and its conversion writes nothing and keeps an earlier output.
//
// Input: byte 0 chooses the format, byte 1 the scan (0 to 3); the rest is the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "convert/input_dispatch.h"
#include "tests/support/message_log.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEarlierOutput = "an earlier output that must survive\n";

fs::path& Folder() {
  static fs::path folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  fs::remove_all(Folder(), ignored);
}

void Write(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The rows' lines after the header: two or three numbers each, the angles increasing
// within 0 to 180 degrees.
void CheckRows(const std::string& rows) {
  std::istringstream in(rows);
  std::string line;
  std::getline(in, line);
  double last = 0.0;
  std::size_t count = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    double angle = 0.0;
    double intensity = 0.0;
    if (!(fields >> angle >> intensity) || !(angle > last) || !(angle < 180.0))
      std::abort();
    last = angle;
    ++count;
  }
  if (count == 0 || count > pellum::kMaxProfilePoints)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::temp_directory_path() / "pellum-formats-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    std::abort();
  Folder() = pattern;
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<const pellum::InputFormat*> formats;
  for (const pellum::InputFormat& format : pellum::InputFormats()) {
    if (format.rows != pellum::RowsFrom::FileLines)
      formats.push_back(&format);
  }
  if (size < 2 || formats.empty())
    return 0;
  const pellum::InputFormat& format = *formats[data[0] % formats.size()];
  const pellum::ProfileChoice choice{data[1] % 4};
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::string extension(format.extensions.substr(0, format.extensions.find(' ')));
  const fs::path input = Folder() / ("scan." + extension);
  const fs::path output = Folder() / "scan.pro";
  Write(input, bytes);
  Write(output, kEarlierOutput);

  std::string rows;
  std::string why;
  const bool read = pellum::ReadProfileRows(input.string(), choice, rows, why);
  if (read)
    CheckRows(rows);
  else if (why.empty())
    std::abort();  // a refusal always says why

  pellum::testing::MessageLog messages;
  const int converted =
      pellum::ConvertInputFile(input.string(), {0.0, 0.0, 1.0, 0.0}, messages, nullptr, choice);
  if (converted != (read ? 1 : 0))
    std::abort();
  if (!read && Read(output) != kEarlierOutput)
    std::abort();
  return 0;
}
