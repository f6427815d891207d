#pragma once

#include <iostream>
#include <string>

#include "front/cli/cli_options.h"

namespace pellum::cli {

// --find-silicon PROFILE [--max-scale PERCENT]: --find-lines of the built-in table, its
// lines shown as one field each ("peak 111 28.4423 5012.3 0.0812 212.4 0.0003"); returns 0
// when at least two lines were found and their set may calibrate the film, 2 otherwise (also
// when the profile cannot be read); why is said on err:
//   The lines found are not those of silicon!: film.txt: only two lines, not the strongest
//   of silicon
int RunFindSilicon(const CliOptions& options, std::ostream& out, std::ostream& err);

// --two-theta-from PROFILE of the built-in table: prints the search as --find-silicon does
// and stores the six readings in list, as --two-theta would have them. False (said on err)
// when the profile cannot be read, holds fewer than two of the lines, or their set is
// refused: nothing is calibrated then.
bool ReadingsFromProfile(const CliOptions& options, std::ostream& out, std::ostream& err,
                         std::string& list);

}  // namespace pellum::cli
