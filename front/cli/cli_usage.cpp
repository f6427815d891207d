/*
 * Builds pellum-cli's whole help text as one string, assembled from three parts in a fixed order.
 * The first part is a fixed raw-string literal giving the forms, the options under their headings
 * and the output lines. The second is a table of input formats, generated when the text is built
 * from the format list and the formats left out of the build. The third is a closing literal with
 * the exit status and an example. InputFormatsText is the only helper and is called once per
 * UsageText call. Nothing is cached, so every call rebuilds the complete string.
 */
#include "front/cli/cli_usage.h"

#include <algorithm>
#include <string>

#include "convert/input_formats.h"

namespace pellum::cli {
namespace {

// The table of input formats, one line each: "  Bruker RAW (*.raw) -> .pro", and the
// formats this build cannot read.
std::string InputFormatsText() {
  // The heading opens the table; each format line and the optional "Not read" line are appended
  // below it, each ending in a newline.
  std::string text = "Files read, by their extension in any letter case:\n";
  // Formats are listed in the order InputFormats() yields them. If that list is empty, only the
  // heading and the optional "Not read" line remain.
  for (const InputFormat& format : InputFormats()) {
    // The leading "  " indents the entry under the heading. Converting name to std::string makes
    // the whole + chain build a std::string. The patterns go in parentheses after the name, as
    // PatternsOf renders them.
    std::string line = "  " + std::string(format.name) + " (" + PatternsOf(format) + ")";
    // Pads the entry with spaces to at least 40 characters so the arrows line up in a column. For
    // example, "  ABC (*.abc)" is 13 characters and gets 27 spaces. An entry already longer than
    // 40 is never cut, because max keeps its own size; its arrow then simply follows it directly.
    line.resize(std::max<std::size_t>(line.size(), 40), ' ');
    // The output extension comes after the arrow, so each entry reads as a mapping from the files
    // read to the extension written beside them.
    text += line + " -> " + std::string(format.outputExtension) + "\n";
  }
  // Computed once into a const. An empty result means the build reads every format, and then no
  // "Not read by this build" line is written.
  const std::string missing = FormatsNotBuilt();
  // Checked so that a complete build shows no empty "Not read by this build:" line.
  if (!missing.empty())
    text += "Not read by this build: " + missing + "\n";
  // The text ends with a newline, and the closing literal in UsageText begins with one. Together
  // they leave exactly one blank line between the table and "Exit status".
  return text;
}

}  // namespace

// Concatenates the opening literal, the format table and the closing literal in that order. The
// opening literal starts directly with "Usage:", so there is no leading blank line, and it ends
// with an empty line before the table. Because the format table is generated on every call, the
// help always matches the formats the running build was compiled with. A caller that prints the
// result after a usage error and one that prints it for --help receive identical text.
std::string UsageText() {
  // One line a form, the others after "or:", and the options under headings: the form
  // help2man reads into the manual page's SYNOPSIS and its subsections.
  return std::string(
             R"(Usage: pellum-cli --two-theta LIST [FIT-OPTION...] [OUTPUT-OPTION...] [CELL-OPTION...]
                  [FILE...]
  or:  pellum-cli --two-theta-from PROFILE [FIT-OPTION...] [OUTPUT-OPTION...]
                  [CELL-OPTION...] [FILE...]
  or:  pellum-cli --calibration PATH [--max-offset DEG] [OUTPUT-OPTION...] [CELL-OPTION...]
                  [FILE...]
  or:  pellum-cli --find-silicon PROFILE [--max-scale PERCENT] [--radiation-lines LINES]
  or:  pellum-cli --find-lines PROFILE [REFERENCE-OPTION...] [--max-scale PERCENT]
                  [--radiation-lines LINES]
  or:  pellum-cli --find-peaks PROFILE [REFERENCE-OPTION...] [--min-snr N]
                  [--radiation-lines LINES] [--peaks-out PATH]
  or:  pellum-cli --list-lines [REFERENCE-OPTION...]
  or:  pellum-cli --refine-cell LIST --cell A,B,C,ALPHA,BETA,GAMMA --space-group SYMBOL
                  [CELL-OPTION...] [--radiation NAME | --wavelength L]

Calibrates the two-theta scale of a Guinier film from the silicon reflections read off it,
writes the fit report, and converts peak listings (.pid -> .dat) and intensity profiles
(.txt and the instruments' formats listed below -> .pro) with the new calibration. Each
option is given at most once, and only with the forms above that name it (or its group);
anything else is refused before anything is written.

What to calibrate from:
  --two-theta LIST  experimental two-theta of Si 1 1 1, 2 2 0, 3 1 1, 4 0 0, 3 3 1, 4 2 2,
                    comma-separated, in that order; a negative value (or a missing
                    trailing value) marks a reflection that could not be read
  --two-theta-from PROFILE
                    finds the six reflections in the film's profile (.txt or a format
                    listed below), or the lines of the reference the reference options
                    name, and calibrates from them as from --two-theta
  --calibration PATH
                    applies the calibration kept in PATH instead of fitting readings,
                    once its readings pass the checks typed ones pass and its
                    coefficients and covariance follow from them; no report is written
  --find-silicon PROFILE
                    only prints the reflections found in the profile and the readings
  --find-lines PROFILE
                    only prints the lines of the reference found in the profile: "peak H
                    K L POSITION HEIGHT FWHM SNR SU" or "peak H K L not-found" each
                    ("not-found blend-taller" or "blend-wider": a blend with a sample
                    line dropped), then "two-theta LIST" as --two-theta takes it with the
                    same reference options; without them, --find-silicon's search in this
                    form
  --find-peaks PROFILE
                    only prints every peak of the profile: "standard H K L POSITION
                    HEIGHT FWHM SNR SU" for each line of the reference found, then "peak
                    POSITION HEIGHT FWHM AREA SNR SU" for each of the sample's, in order
                    of two-theta
  --peaks-out PATH  with --find-peaks: also writes the sample's peaks to PATH as a peak
                    listing (heading "2-Theta d(A) BG Height I% Area FWHM SU"), which a
                    calibration converts as any listing
  --peaks PROFILE   with --two-theta, --two-theta-from or --calibration: finds the
                    sample's peaks in the profile and writes them calibrated beside it as
                    a reflection list (film.txt gives film.dat), the standard's left out
  --min-snr N       with --find-peaks or --peaks: a peak stands at least N times the noise
                    above the background (default 4.5)
  --max-scale PERCENT
                    with --find-silicon, --find-lines or --two-theta-from: the largest
                    scale error of the film the finder allows (default 0.3); lines that
                    need more are another phase's
  --radiation-lines ka1|ka12|auto
                    with --find-silicon, --find-lines or --two-theta-from: the profile
                    shows the tube's K-alpha1 alone, or K-alpha1 and K-alpha2 (fitted as
                    doublets, the K-alpha1 positions reported; ka12 needs --radiation);
                    auto (the default) takes whichever fits
  --list-lines      only prints the reference's lines below 100 degrees: "standard NAME A
                    [C]", "wavelength LAMBDA", then "line H K L D TWO_THETA INTENSITY" each,
                    in order of two-theta (intensity relative to the strongest, 100)

Reference options (with --list-lines, --two-theta, --two-theta-from, --find-lines or
--find-peaks):
  --standard NAME   si (the built-in silicon table for Cu K-alpha1, the default), si-640c,
                    si-640d, si-640e, lab6-660a, lab6-660c, ceo2-674b or al2o3-676a
  --lattice A[,C]   the standard's cell in angstrom instead of the certified one (A,C for
                    the hexagonal al2o3-676a)
  --radiation NAME  K-alpha1 of cu (default), co, fe, cr, mo or ag
  --wavelength L    a wavelength of your own, in angstrom, instead of --radiation

Fit options:
  --max-offset DEG  refuses a reading further than DEG degrees from its reflection's
                    actual two-theta, almost always a typing slip (default 1); also
                    checks the readings of a --calibration record
  --model RULE      which model the fit keeps: chi-square (the report's rule: the
                    straight line only when its chi-square is smaller; the default),
                    line, quadratic, or significant (the quadratic only when its a3 is
                    significant at the 95 % level, by the F-test of the two fits)
  --report PATH     where the fit report goes (default: fitdata.txt in this folder)
  --calibration-out PATH
                    also keeps the calibration at full precision in PATH: coefficients,
                    their covariance, the readings and the reference values

Output options:
  --cif PATH        also writes the calibration, and each file converted, as a powder
                    CIF (pdCIF) in PATH; with a cell, each listing's cell with its esds,
                    the space group and the indexed peaks' hkl; the peaks of --peaks, and
                    a listing's with an SU column, each with its su
  --chart PATH      draws the calibration chart to PATH: .svg, .png or .pdf
  --correction-chart PATH
                    draws the correction chart to PATH (.svg, .png or .pdf): actual -
                    experimental two-theta against experimental two-theta, the fitted
                    correction with its +-1 su band, each reading labelled with its hkl
                    and its residual, the calibrated range marked
  --size WxH        the charts' size in pixels (default 800x600); with a chart or
                    --trace
  --trace           writes the chart's label trace lines to standard output

Cell options (with --refine-cell, or with a calibration and the listings it converts):
  --refine-cell LIST
                    refines the sample's cell from a reflection list calibrated before (a
                    .dat as pellum-cli writes it, or columns of two-theta and intensity),
                    for the K-alpha1 of --radiation (cu by default) or --wavelength
  --cell A,B,C,ALPHA,BETA,GAMMA
                    the trial cell, in angstrom and degrees, of the space group's shape
  --space-group SYMBOL
                    the sample's space group, by its symbol ("P 21/c", "R -3 c:H") or
                    number; its systematic absences are no lines
  --index-tolerance DEG
                    a line takes the allowed reflection within DEG degrees of it (default
                    0.05); with two of different spacing it is ambiguous and left out; a
                    reflection two lines would take goes to the nearer
  --line-su DEG     the su of a line's two-theta, its weight 1/su^2 (default 0.01); a
                    peak found by --peaks has its own
  --exclude LIST    leaves lines out of the refinement, by hkl or two-theta, separated by
                    slashes: 3,1,1/38.4712
With a cell, each converted listing's rows (and those of --peaks) carry the indexed lines'
H K L, and the lines that index to none or to two reflections are printed instead of
written. After the others, the output has "cell P VALUE ESD ESD_SCATTER ESD_CALIBRATION"
for P = a, b, c, alpha, beta, gamma ("-" for a part not defined: the scatter with as many
lines as free parameters, the calibration without its covariance), "cell volume VALUE
ESD", one "line H K L TWO_THETA_OBS TWO_THETA_CALC DIFFERENCE D_OBS STUDENTIZED LEVERAGE
[outlier|excluded]", "line - - - TWO_THETA_OBS unindexed" or "line H K L|H K L
TWO_THETA_OBS ambiguous" per line, then "m20 VALUE N20 N" and "fn VALUE N
MEAN_ABS_DIFFERENCE NPOSS".

Profile files (PROFILE, and each FILE that is a profile):
  --block N         takes scan N of a file that holds several (default 1, the first);
                    what was read and the wavelength the file states are said on
                    standard error

Other options:
  --help            prints this text
  --version         prints the program's name and version

Each FILE is converted beside itself: film.pid gives film.dat, scan.txt gives scan.pro.
With a reference other than the built-in table, --two-theta's LIST holds one reading per
line of the reference, in the order --list-lines prints them.
After the model and coefficients, the quality of the fit: one "residual HKL READING ACTUAL
CALIBRATED RESIDUAL" line per reflection used, then rms, max, su_a1 su_a2 su_a3 (when
there are more readings than coefficients), "a3_significant yes|no T" (with more than
three readings: T = |a3| / su(a3) of the quadratic against Student's t at 95 %) and the
calibrated range. Rows converted outside that range are counted on standard error.

)") + InputFormatsText() +
         R"(
Exit status: 0 done, 1 a file could not be written or converted, 2 refused readings,
calibration, cell or usage. --find-silicon and --find-lines exit 0 when they found two
lines or more whose set may calibrate the film, 2 otherwise.

Example:
  pellum-cli --two-theta 28.45,47.31,56.13,69.14,76.39,88.04 --chart chart.png film.pid
)";
}

}  // namespace pellum::cli
