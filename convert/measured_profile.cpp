/*
 * Checks that a read profile is an increasing two-theta scan in degrees, and writes it as the
 * header line and rows the profile converter reads. WhyNoScan returns the first reason it finds,
 * so a caller tests for an empty string before using the points. ProfileRowsText takes its header
 * from StatedRadiation and writes every number in the shortest text that reads back to the same
 * double.
 */
#include "convert/measured_profile.h"

#include <charconv>
#include <cmath>

namespace pellum {
namespace {

// std::to_chars without a format gives the shortest round-trip text, and 32 bytes is more than any
// double needs.
void AppendShortest(std::string& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

std::string Shortest(double value) {
  std::string text;
  AppendShortest(text, value);
  return text;
}

}  // namespace

std::string WhyNoScan(const MeasuredProfile& profile) {
  const std::size_t count = profile.twoTheta.size();
  if (count == 0 || profile.intensity.size() != count)
    return "the file holds no point of a profile";
  if (count > kMaxProfilePoints)
    return "more than " + std::to_string(kMaxProfilePoints) + " points";
  for (std::size_t i = 0; i < count; ++i) {
    const double angle = profile.twoTheta[i];
    if (!std::isfinite(angle) || !std::isfinite(profile.intensity[i]))
      return "point " + std::to_string(i + 1) + " is not a number";
    // Angles of diffraction lie between 0 and 180 degrees: anything else is a channel, an
    // energy or a time, and calibrating it as two-theta would be nonsense.
    if (!(angle > 0.0 && angle < 180.0))
      return Shortest(angle) + " is no two-theta in degrees (0 to 180)";
    // The test is strictly greater, so a repeated angle is refused too: 20.02 after 20.02.
    if (i > 0 && !(angle > profile.twoTheta[i - 1]))
      return "the two-theta does not increase: " + Shortest(angle) + " after " +
             Shortest(profile.twoTheta[i - 1]);
  }
  return "";
}

std::string ProfileRowsText(const MeasuredProfile& profile) {
  std::string text = profile.source;
  const std::string radiation = StatedRadiation(profile);
  if (!radiation.empty())
    text += (text.empty() ? "" : "; ") + radiation;
  // The header line is read as a line of text: no line end may hide inside it.
  for (char& c : text) {
    if (c == '\n' || c == '\r')
      c = ' ';
  }
  text.push_back('\n');
  // The su is written only when there is one per angle; an empty su, as a file without one leaves
  // it, gives two fields per row.
  const bool withSu = profile.su.size() == profile.twoTheta.size();
  for (std::size_t i = 0; i < profile.twoTheta.size() && i < profile.intensity.size(); ++i) {
    AppendShortest(text, profile.twoTheta[i]);
    text.push_back(' ');
    AppendShortest(text, profile.intensity[i]);
    if (withSu) {
      text.push_back(' ');
      AppendShortest(text, profile.su[i]);
    }
    text.push_back('\n');
  }
  return text;
}

std::string StatedRadiation(const MeasuredProfile& profile) {
  std::string text = profile.radiation;
  // A wavelength of 0 (none stated), a negative, infinite or not-a-number one adds nothing.
  // Otherwise it gets six decimals, after a comma when a radiation name precedes it: "Cu K-alpha1,
  // 1.540598 Angstrom".
  if (profile.wavelength > 0.0 && std::isfinite(profile.wavelength)) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, profile.wavelength,
                                      std::chars_format::fixed, 6);
    text += (text.empty() ? "" : ", ") + std::string(buffer, result.ptr) + " Angstrom";
  }
  return text;
}

}  // namespace pellum
