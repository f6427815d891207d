/*
 * Turns the reference options into a request and prints the reference they choose. The header
 * gives the standard, the cell lengths and the wavelength, then there is one row per line.
 * RunListLines joins the two steps and says a refused choice on err.
 */
#include "front/cli/list_lines.h"

#include "calib/fixed_notation.h"
#include "calib/hkl_text.h"
#include "calib/shortest_text.h"
#include "front/cli/cli_run.h"

namespace pellum::cli {

ReferenceRequest ReferenceRequestOf(const CliOptions& o) {
  ReferenceRequest request;
  // The standard is copied only when one was given, so the request otherwise keeps its own
  // default; the other three are assigned as they stand.
  if (o.standard)
    request.standard = *o.standard;
  request.lattice = o.lattice;
  request.radiation = o.radiation;
  request.wavelength = o.wavelength;
  return request;
}

void PrintReference(const Reference& reference, std::ostream& out) {
  std::string text = "standard " + reference.standard;
  // The lengths are printed only when a is positive, and c only after a, so a cubic cell shows one
  // length and a reference without a cell shows none.
  if (reference.a > 0.0) {
    text += ' ' + ShortestText(reference.a);
    if (reference.c > 0.0)
      text += ' ' + ShortestText(reference.c);
  }
  text += "\nwavelength " + ShortestText(reference.wavelength) + '\n';
  for (const ReferenceLine& line : reference.lines) {
    text += "line " + HklText(line.h, line.k, line.l) + ' ';
    // The d-spacing and two-theta get six decimals and the intensity gets one.
    AppendFixed(text, line.d, 6);
    text += ' ';
    AppendFixed(text, line.twoTheta, 6);
    text += ' ';
    AppendFixed(text, line.intensity, 1);
    text += '\n';
  }
  out << text;
}

int RunListLines(const CliOptions& options, std::ostream& out, std::ostream& err) {
  Reference reference;
  std::string error;
  if (!ChooseReference(ReferenceRequestOf(options), reference, error)) {
    err << "pellum-cli: " << error << '\n';
    return kExitRefused;
  }
  PrintReference(reference, out);
  return kExitDone;
}

}  // namespace pellum::cli
