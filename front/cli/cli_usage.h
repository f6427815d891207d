#pragma once

// pellum-cli's help text, which --help prints, a usage error follows, and help2man reads
// into the manual page.

#include <string>

namespace pellum::cli {

// The forms (one line each, the others after "or:"), the options under their headings, the
// formats this build reads and the exit status.
std::string UsageText();

}  // namespace pellum::cli
