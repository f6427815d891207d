#pragma once

// pellum-cli's searches of a profile for a reference's lines: --find-silicon, --find-lines
// and the readings of --two-theta-from.

#include <iostream>
#include <string>

#include "app/reference_line_set.h"
#include "front/cli/cli_options.h"
#include "peaks/line_finder.h"
#include "refs/reference_choice.h"

namespace pellum::cli {

// The finder's options as --max-scale and --radiation-lines set them.
FinderOptions FinderOptionsOf(const CliOptions& options);

// False, said on err, when --radiation-lines ka12 asks for the K-alpha2 of a wavelength of
// the user's, which is not known.
bool CheckRadiationLines(const CliOptions& options, const LineSet& set, std::ostream& err);

// The reference's lines as the finder takes them, the radiation lines checked; false, said
// on err, when they cannot be had.
bool LineSetFor(const CliOptions& options, const Reference& reference, LineSet& set,
                std::ostream& err);

// A height with one decimal, as counts are read, or six significant digits for a profile in
// other units: 3139.3, "3.13934e+153".
void AppendHeight(std::string& line, double height);

// A found line's "POSITION HEIGHT FWHM SNR SU", or "not-found".
//   28.3650 3139.3 0.1435 165.8 0.0004
void AppendPeak(std::string& line, const ReflectionSearch& r);

// One line per line of the reference, then the readings as --two-theta takes them with the
// same reference options:
//   peak 1 0 0 21.3587 4012.3 0.0812 212.4 0.0003
//   peak 1 1 1 not-found
//   peak 3 1 1 not-found blend-wider   (a peak there, dropped as a blend: or blend-taller)
//   two-theta 21.3587,30.3876,-1,...
//   radiation-lines ka12     (only when the lines were fitted as K-alpha doublets)
// With HklForm::OneField each hkl is one field, as --find-silicon has always shown the
// built-in table's: "peak 111 28.4423 ...".
enum class HklForm { Spaced, OneField };
void PrintLineSearch(const LineSearch& search, const LineSet& set, std::ostream& out,
                     HklForm form = HklForm::Spaced);

// --find-lines PROFILE [REFERENCE-OPTION...] [--max-scale PERCENT] [--radiation-lines LINES],
// and --find-silicon PROFILE, the same search of the built-in table with each hkl one field
// ("peak 111 28.4423 5012.3 0.0812 212.4 0.0003"): prints the search and returns 0 when two
// lines or more were found and their set may calibrate the film, 2 otherwise (also when the
// profile cannot be read), why said on err:
//   The lines found are not those of LaB6 SRM 660c!: film.txt: only two lines, ...
int RunFindLines(const CliOptions& options, std::ostream& out, std::ostream& err);

// --two-theta-from PROFILE: prints the search of reference's lines (the built-in table's
// shown as --find-silicon shows them) and stores one reading per line in list, as
// --two-theta takes them. False (said on err, under "The lines found are not those of
// silicon!" or "Fewer than two lines found in the profile of silicon!" with the path) when
// the profile cannot be read, holds fewer than two of the lines, or their set is refused:
// nothing is calibrated then.
bool ReadingsFromProfile(const CliOptions& options, const Reference& reference, std::ostream& out,
                         std::ostream& err, std::string& list);

}  // namespace pellum::cli
