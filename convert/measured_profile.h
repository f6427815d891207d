#pragma once
// A profile read from an instrument's or another program's file, and the rows every
// profile road reads from it.

#include <cstddef>
#include <string>
#include <vector>

namespace pellum {

// The points of one scan as the file holds them, with what the file says about them.
struct MeasuredProfile {
  std::vector<double> twoTheta;   // degrees, as the file gives them
  std::vector<double> intensity;  // counts or counts per second, as the file gives them
  std::vector<double> su;         // the counting su of each point (xye's third column), or empty
  double wavelength = 0.0;        // Angstrom, the K-alpha1 the file states; 0 when it states none
  std::string radiation;          // "Cu K-alpha1" when the file names its anode, else empty
  std::string source;             // what was read: "Bruker RAW, block 1 of 3"
};

// The most points a profile may hold: a diffractometer's scan holds a few ten thousand; a
// file that claims more is refused before it fills memory.
inline constexpr std::size_t kMaxProfilePoints = 4'000'000;

// Why profile is no two-theta scan, or empty when it is one: no point; more than
// kMaxProfilePoints; a two-theta or intensity that is not a finite number; a two-theta
// outside 0 to 180 degrees (not an angle of diffraction); two-theta that does not increase
// from point to point.
//
//   {20.0, 20.02} {5, 7}   -> ""
//   {20.0, 19.98} {5, 7}   -> "the two-theta does not increase: 19.98 after 20"
//   {2000, 2001}  {5, 7}   -> "2000 is no two-theta in degrees (0 to 180)"
std::string WhyNoScan(const MeasuredProfile& profile);

// The profile in the profile converter's text layout: one header line (the source and the
// wavelength, which the CIF block keeps as the file's details), then "two-theta intensity"
// per point, with the su as a third field when the file gave one. Each number is written as
// the shortest text that reads back to the same double, so every road that reads these rows
// computes with the file's own values.
//
//   {source "xye", twoTheta {20.5}, intensity {100}, su {10}}
//     -> "xye\n20.5 100 10\n"
std::string ProfileRowsText(const MeasuredProfile& profile);

// The wavelength and radiation the file states, as the user is told: "Cu K-alpha1,
// 1.540598 Angstrom", "1.540598 Angstrom", or empty when it states neither.
std::string StatedRadiation(const MeasuredProfile& profile);

}  // namespace pellum
