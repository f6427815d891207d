// Arbitrary profiles through the line finder, with the built-in silicon table and other sets,
// and through the search of every peak. Whatever the profile, a search must end without a
// fault, answer for every line of its set, put a line it found inside the profile with a
// finite position, width and uncertainty, and say why whenever it refuses the set; every
// peak lies in the profile, in order, with a finite centre, a width, a height as clear as
// asked and an su.
//
// Input: byte 0 chooses the set (bits 0-1: the silicon table, LaB6 for Cu K-alpha1, silicon
// SRM 640e for Cr K-alpha1 with its fluorite look-alike lines), the radiation lines (bits
// 2-3: auto, K-alpha1, the doublet), how the rest is read (bit 4) and whether every peak is
// searched for too (bit 5). Read as a grid, byte 1
// is the first two-theta, byte 2 the step and every later two bytes an intensity; read as
// text, the rest is a profile file as a film reader writes it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "peaks/line_finder.h"
#include "peaks/line_readings.h"
#include "peaks/profile_peaks.h"
#include "peaks/profile_points.h"

namespace {

using pellum::FinderLine;
using pellum::LineSet;
using pellum::ProfilePoint;
using pellum::ReflectionSearch;

LineSet SiliconTable() {
  LineSet set;
  set.material = "silicon";
  set.lines = {{1, 1, 1, 28.442, 100.0}, {2, 2, 0, 47.303, 64.5}, {3, 1, 1, 56.122, 37.5},
               {4, 0, 0, 69.13, 9.7},    {3, 3, 1, 76.376, 14.3}, {4, 2, 2, 88.03, 19.6}};
  set.lookAlike = {{2, 0, 0, 32.961, 49.1}, {2, 2, 2, 58.858, 11.5}, {4, 2, 0, 78.738, 15.0}};
  set.kAlpha2Ratio = pellum::kKAlpha2WavelengthRatio;
  return set;
}

LineSet Lab6ForCopper() {
  LineSet set;
  set.material = "LaB6 SRM 660c";
  set.lines = {{1, 0, 0, 21.358274, 62.3}, {1, 1, 0, 30.385400, 100.0}, {1, 1, 1, 37.442499, 42.2},
               {2, 0, 0, 43.507423, 21.2}, {2, 1, 0, 48.958426, 47.7},  {2, 1, 1, 53.989906, 25.2},
               {2, 2, 0, 63.219716, 9.3},  {2, 2, 1, 67.549094, 26.2},  {3, 1, 0, 71.747035, 18.6},
               {3, 1, 1, 75.845689, 11.7}, {2, 2, 2, 79.871551, 2.1},   {3, 2, 0, 83.847402, 7.6},
               {3, 2, 1, 87.793674, 16.0}};
  set.kAlpha2Ratio = pellum::kKAlpha2WavelengthRatio;
  return set;
}

LineSet SiliconForChromium() {
  LineSet set;
  set.material = "silicon SRM 640e";
  set.lines = {{1, 1, 1, 42.828322, 100.0}, {2, 2, 0, 73.198884, 60.5}, {3, 1, 1, 88.713925, 39.2}};
  set.lookAlike = {{2, 0, 0, 49.869913, 51.0}, {2, 2, 2, 93.808639, 12.0}};
  set.kAlpha2Ratio = 2.293606 / 2.289726;
  return set;
}

std::vector<ProfilePoint> GridPoints(const std::uint8_t* data, std::size_t size) {
  std::vector<ProfilePoint> points;
  if (size < 2)
    return points;
  const double start = 10.0 + 0.3 * data[0];
  const double step = 0.002 + 0.0002 * data[1];
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    const double counts = static_cast<double>(data[i] | (data[i + 1] << 8));
    points.push_back({start + step * static_cast<double>((i - 2) / 2), counts});
  }
  return points;
}

std::vector<ProfilePoint> TextPoints(const std::uint8_t* data, std::size_t size,
                                     const std::vector<pellum::TwoThetaSpan>& reach) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  return pellum::ReadProfilePoints(in, reach).points;
}

// A line found lies in the profile, with a finite centre, width and uncertainty.
void CheckFound(const ReflectionSearch& line, const std::vector<ProfilePoint>& points) {
  if (!line.Found())
    return;
  if (points.empty() || !std::isfinite(line.position) || line.position < points.front().twoTheta ||
      line.position > points.back().twoTheta || !(line.fwhm > 0.0) || !std::isfinite(line.fwhm) ||
      !(line.su >= 0.0) || !std::isfinite(line.su))
    std::abort();
}

// The peaks of the profile: inside it, in order of two-theta, each a peak.
void CheckPeaks(const std::vector<ProfilePoint>& points, pellum::RadiationLines lines) {
  pellum::PeakSearchOptions options;
  options.radiationLines = lines;
  double previous = -1.0;
  for (const pellum::ProfilePeak& p : pellum::FindProfilePeaks(points, options).peaks) {
    if (!(p.position > previous) || p.position < points.front().twoTheta ||
        p.position > points.back().twoTheta || !(p.fwhm > 0.0) || !std::isfinite(p.fwhm) ||
        !(p.snr >= options.minSnr) || !(p.su >= 0.0) || !std::isfinite(p.su) ||
        !std::isfinite(p.area))
      std::abort();
    previous = p.position;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return -1;
  const int which = data[0] & 3;
  pellum::FinderOptions options;
  const int lines = (data[0] >> 2) & 3;
  options.radiationLines = lines == 1   ? pellum::RadiationLines::KAlpha1
                           : lines == 2 ? pellum::RadiationLines::KAlpha12
                                        : pellum::RadiationLines::Auto;
  const bool text = (data[0] & 16) != 0;

  const LineSet set = which == 0   ? SiliconTable()
                      : which == 1 ? Lab6ForCopper()
                                   : SiliconForChromium();
  options.kAlpha2Ratio = set.kAlpha2Ratio;
  const std::vector<pellum::TwoThetaSpan> reach = pellum::LinesReach(set, options);
  const std::vector<ProfilePoint> points =
      text ? TextPoints(data + 1, size - 1, reach) : GridPoints(data + 1, size - 1);
  const pellum::LineSearch search = pellum::FindReferenceLines(points, set, options);
  if (search.lines.size() != set.lines.size())
    std::abort();
  for (const ReflectionSearch& line : search.lines)
    CheckFound(line, points);
  if (search.Refused() != !pellum::RefusalText(search, set).empty())
    std::abort();  // every refusal says why, and only a refusal does
  if (search.Refused() && search.FoundCount() != 0)
    std::abort();
  if ((data[0] & 32) != 0 && !points.empty())
    CheckPeaks(points, options.radiationLines);
  return 0;
}
