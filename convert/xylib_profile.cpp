#include "convert/xylib_profile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <memory>

#include "io/input_file.h"

#ifdef PELLUM_HAVE_XYLIB
#include <xylib/xylib.h>
#endif

namespace pellum {
namespace {

// A scan's file holds at most a few megabytes; xylib reads a file whole into memory, so a
// larger one is refused before it is read.
constexpr std::streamoff kMaxFileBytes = std::streamoff{256} << 20;

[[maybe_unused]] std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

// A value as the files write it: blanks and quotes around it ("'Cu'", " 1.54056").
[[maybe_unused]] std::string_view Unquoted(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\'' || value.front() == '"'))
    value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\'' || value.back() == '"'))
    value.remove_suffix(1);
  return value;
}

}  // namespace

#ifdef PELLUM_HAVE_XYLIB
namespace {

// The files name their K-alpha1 wavelength in many ways (RAW: ALPHA1, UXD: WL1, CIF:
// pd_proc_wavelength); a value outside what an X-ray tube or a beamline gives is no
// wavelength in Angstrom.
void TakeStatedRadiation(const xylib::MetaData& meta, MeasuredProfile& profile) {
  for (std::size_t i = 0; i < meta.size(); ++i) {
    const std::string& key = meta.get_key(i);
    const std::string name = Upper(key);
    const std::string_view value = Unquoted(meta.get(key));
    const bool wavelength = name == "ALPHA1" || name == "WL1" || name == "K_ALPHA1" ||
                            name.find("WAVELENGTH") != std::string::npos;
    if (wavelength && profile.wavelength == 0.0) {
      double number = 0.0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      if (error == std::errc() && number > 0.05 && number < 5.0)
        profile.wavelength = number;
    }
    if (name.find("ANODE") != std::string::npos && profile.radiation.empty() && !value.empty() &&
        value.size() <= 2 &&
        std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isalpha(c); })) {
      std::string anode(value);
      anode[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(anode[0])));
      if (anode.size() > 1)
        anode[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(anode[1])));
      profile.radiation = anode + " K-alpha1";
    }
  }
}

bool TakeBlock(const xylib::DataSet& data, std::string_view title, int block,
               MeasuredProfile& profile, std::string& why) {
  const int blocks = data.get_block_count();
  if (blocks <= 0) {
    why = "the file holds no profile";
    return false;
  }
  if (block < 0 || block >= blocks) {
    why = "the file holds " + std::to_string(blocks) +
          (blocks == 1 ? " block, not " : " blocks, not ") + std::to_string(block + 1);
    return false;
  }
  const xylib::Block& chosen = *data.get_block(block);
  const int points = chosen.get_point_count();
  if (chosen.get_column_count() < 2 || points <= 0) {
    why = "block " + std::to_string(block + 1) + " holds no profile";
    return false;
  }
  if (static_cast<std::size_t>(points) > kMaxProfilePoints) {
    why = "more than " + std::to_string(kMaxProfilePoints) + " points";
    return false;
  }
  const xylib::Column& angles = chosen.get_column(1);
  const xylib::Column& counts = chosen.get_column(2);
  profile.twoTheta.resize(static_cast<std::size_t>(points));
  profile.intensity.resize(static_cast<std::size_t>(points));
  for (int n = 0; n < points; ++n) {
    profile.twoTheta[static_cast<std::size_t>(n)] = angles.get_value(n);
    profile.intensity[static_cast<std::size_t>(n)] = counts.get_value(n);
  }
  TakeStatedRadiation(chosen.meta, profile);
  TakeStatedRadiation(data.meta, profile);
  profile.source =
      std::string(title) + ", block " + std::to_string(block + 1) + " of " + std::to_string(blocks);
  return true;
}

}  // namespace

bool XylibBuilt() {
  return true;
}

std::string XylibVersion() {
  return xylib_get_version();
}

bool ReadXylibProfile(const std::string& path, std::string_view formatName,
                      std::string_view formatTitle, int block, MeasuredProfile& profile,
                      std::string& why) {
  InputFile input;
  if (!input.Open(path)) {
    why = "cannot be opened";
    return false;
  }
  std::istream& in = input.Stream();
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0 || size > kMaxFileBytes || !in) {
    why = size > kMaxFileBytes ? "larger than 256 MiB, no scan's file" : "cannot be read";
    return false;
  }
  // xylib says what is wrong by exceptions; they end here, each as the reason it gives.
  // Its load_stream loses the data set it made when reading throws, so the data set is
  // made and owned here.
  try {
    const auto* info = static_cast<const xylib::FormatInfo*>(
        xylib_get_format_by_name(std::string(formatName).c_str()));
    if (info == nullptr || info->ctor == nullptr) {
      why = "xylib reads no format " + std::string(formatName);
      return false;
    }
    const std::unique_ptr<xylib::DataSet> data(info->ctor());
    data->load_data(in, path.c_str());
    return TakeBlock(*data, formatTitle, block, profile, why);
  } catch (const std::exception& error) {
    why = std::string("xylib: ") + error.what();
  } catch (...) {
    why = "xylib failed without a reason";
  }
  return false;
}

#else

bool XylibBuilt() {
  return false;
}

std::string XylibVersion() {
  return "";
}

bool ReadXylibProfile(const std::string&, std::string_view, std::string_view, int, MeasuredProfile&,
                      std::string& why) {
  why = "this build of Pellum reads no such file (it was built without xylib)";
  return false;
}

#endif

}  // namespace pellum
