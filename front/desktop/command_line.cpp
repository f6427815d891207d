/*
 * Answers --help and --version before any window opens, and builds the help text. The scan looks
 * at each argument after the program's name and stops at the first informational one; every other
 * argument, Qt's options included, is passed over without complaint. The usage text adds a line
 * naming the formats this build cannot read only when FormatsNotBuilt returns something.
 */
#include "front/desktop/command_line.h"

#include <string_view>

#include "convert/input_formats.h"
#include "ui/version.h"

namespace pellum {

bool AnswerInformationalArguments(std::span<char* const> arguments, std::ostream& out) {
  // The first argument is the program's own name.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // The first of the two met wins: "pellum --version --help" prints only the version line.
    if (argument == "--help" || argument == "-h") {
      out << DesktopUsageText();
      return true;
    }
    if (argument == "--version") {
      out << "pellum " << kVersion << "\n";
      return true;
    }
  }
  // Nothing was written to out; the caller goes on to open the window.
  return false;
}

std::string DesktopUsageText() {
  // An empty answer adds no "Not read by this build" line to the text.
  const std::string missing = FormatsNotBuilt();
  return std::string(R"(Usage: pellum [QT-OPTION...]

Opens the Pellum window: calibrates the two-theta scale of a Guinier film from the silicon
reflections read off it, draws the calibration chart, writes the fit report fitdata.txt in
the current folder, and converts a peak listing (.pid -> .dat) or an intensity profile
(.txt -> .pro) beside itself with the new calibration.

In the window: File > Open (Ctrl+O) asks for the experimental two-theta of Si 1 1 1, 2 2 0,
3 1 1, 4 0 0, 3 3 1 and 4 2 2 (a negative number for one that could not be read, or From
Profile... to find them in the film's profile), then for the listing or profile to convert.
File > Save Chart As... (Ctrl+S), Save Calibration... and Export CIF... keep the results.
Profiles in the instruments' own formats (xy, xye, CSV, XRDML...) are found in and
converted as .txt profiles are; pellum-cli --help lists the formats.
)") + (missing.empty() ? "" : "Not read by this build: " + missing + "\n") +
         R"(
The options of Qt programs are accepted, among them -platform NAME and -display DISPLAY.

Options:
  --help            prints this text
  --version         prints the program's name and version

For batch work and machines without a display, see pellum-cli.
)";
}

}  // namespace pellum
