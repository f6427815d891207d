#pragma once
// The instruments' own files (Bruker RAW and UXD, PANalytical XRDML 1, Philips RD and UDF,
// Sietronics CPI, powder CIF and others) read through xylib, where this build has it.

#include <string>
#include <string_view>

#include "convert/measured_profile.h"

namespace pellum {

// Whether this build reads files through xylib (the Windows build has no xylib).
bool XylibBuilt();

// The version of xylib this build reads with, "1.6.0", or empty without xylib.
std::string XylibVersion();

// Reads block number block (0 the first) of the file at path as xylib's format formatName
// ("bruker_raw", "uxd") into profile: the first column as two-theta, the second as
// intensity, the wavelength and anode where the file states them, and in source what was
// read ("Bruker RAW, block 1 of 3"). False, with why, when the file cannot be opened or is
// larger than a scan's file can be, xylib refuses it (its reason, "xylib: unexpected end of
// file"), it holds no such block, or the block holds fewer than two columns. Nothing of
// xylib's escapes: its exceptions end here.
bool ReadXylibProfile(const std::string& path, std::string_view formatName,
                      std::string_view formatTitle, int block, MeasuredProfile& profile,
                      std::string& why);

}  // namespace pellum
