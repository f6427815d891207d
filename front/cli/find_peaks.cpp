/*
 * Finds a film's peaks in a profile and either prints them or writes them calibrated beside the
 * profile. Both paths first call FindPeaksOf, which builds the reference's line set and runs the
 * peak finder. RunFindPeaks merges the standard's found lines with the sample's peaks into one
 * list sorted by two-theta, then may write a peak listing. WriteCalibratedPeaks may refine a cell
 * from the calibrated sample peaks, writes the calibrated list, and returns the listing text for
 * the CIF block. Output files go through ReplacingOutputFile: Open, write, then Commit.
 */
#include "front/cli/find_peaks.h"

#include <sstream>

#include "calib/fixed_notation.h"
#include "calib/hkl_text.h"
#include "convert/conversion_finish.h"
#include "convert/output_naming.h"
#include "front/cli/cli_run.h"
#include "front/cli/console_messages.h"
#include "front/cli/find_lines.h"
#include "front/cli/list_lines.h"
#include "front/cli/refine_cell.h"
#include "front/cli/run_plan.h"
#include "io/replacing_output_file.h"
#include "peaks/film_peaks.h"
#include "ui/user_texts.h"

namespace pellum::cli {
namespace {

// The film's peaks as the reference options, --radiation-lines and --min-snr ask; false,
// said on err or messages, when the reference or the profile cannot be had.
bool FindPeaksOf(const std::string& profile, const CliOptions& options, const Reference& reference,
                 LineSet& set, FilmPeaks& film, MessageSink& messages, std::ostream& err) {
  // LineSetFor already reports its own failure on err, so this only needs to return false.
  if (!LineSetFor(options, reference, set, err))
    return false;
  // When --min-snr is absent, kDefaultMinPeakSnr is used instead.
  return FindFilmPeaks(profile, set, FinderOptionsOf(options),
                       options.minSnr.value_or(kDefaultMinPeakSnr), film, messages);
}

// Heights and areas go through AppendHeight, so profiles in unusual units get scientific notation.
// Positions and su carry five decimals; for example, a position of 30.123456 prints as 30.12346.
std::string PeakLine(const ProfilePeak& p) {
  std::string line = "peak ";
  AppendFixed(line, p.position, 5);
  line += ' ';
  AppendHeight(line, p.height);
  line += ' ';
  AppendFixed(line, p.fwhm, 4);
  line += ' ';
  AppendHeight(line, p.area);
  line += ' ';
  AppendFixed(line, p.snr, 1);
  line += ' ';
  AppendFixed(line, p.su, 5);
  return line;
}

// The standard's found lines and the sample's peaks, merged in order of two-theta.
void PrintFilmPeaks(const FilmPeaks& film, const LineSet& set, std::ostream& out) {
  // Each line is keyed by its position so that the standard's lines and the sample's peaks can be
  // merged with one sort.
  std::vector<std::pair<double, std::string>> lines;
  // When the standard was not found, no standard lines are printed at all. Search line k belongs
  // to set.lines[k].
  for (std::size_t k = 0; film.standardFound && k < film.standard.lines.size(); ++k) {
    const ReflectionSearch& r = film.standard.lines[k];
    if (!r.Found())
      continue;
    const FinderLine& l = set.lines[k];
    std::string line = "standard " + HklText(l.h, l.k, l.l) + ' ';
    AppendPeak(line, r);
    lines.emplace_back(r.position, std::move(line));
  }
  for (const ProfilePeak& p : film.sample)
    lines.emplace_back(p.position, PeakLine(p));
  // stable_sort keeps insertion order among equal positions. A standard line and a sample peak at
  // the same two-theta therefore print with the standard first.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [position, line] : lines)
    out << line << '\n';
  if (film.kAlpha2)
    out << "radiation-lines ka12\n";
}

bool WriteListing(const std::string& path, const FilmPeaks& film, double wavelength,
                  MessageSink& messages) {
  ReplacingOutputFile output(path);
  if (!output.Open()) {
    messages.ShowMessage(path, texts::kCannotOpenOutput, MessageKind::Error);
    return false;
  }
  WritePeakListing(output.Stream(), film.sample, wavelength);
  if (!output.Commit()) {
    messages.ShowMessage(path, texts::kCannotWriteOutput, MessageKind::Error);
    return false;
  }
  return true;
}

}  // namespace

// A reference or profile that cannot be had returns kExitRefused; a listing that cannot be written
// returns kExitFileFailed.
int RunFindPeaks(const CliOptions& options, std::ostream& out, std::ostream& err) {
  Reference reference;
  std::string error;
  if (!ChooseReference(ReferenceRequestOf(options), reference, error)) {
    err << "pellum-cli: " << error << '\n';
    return kExitRefused;
  }
  const std::string& profile = *options.findPeaksProfile;
  ConsoleMessages messages(out, err);
  LineSet set;
  FilmPeaks film;
  if (!FindPeaksOf(profile, options, reference, set, film, messages, err))
    return kExitRefused;
  PrintFilmPeaks(film, set, out);
  // A missing standard is only a note: the peaks are still printed and the exit stays kExitDone.
  if (!film.standardFound)
    err << "pellum-cli: " << profile << ": the lines of " << reference.material
        << " are not in the profile: every peak is listed as the sample's\n";
  // The listing is written after printing, so standard output shows the peaks even when the write
  // fails.
  if (options.peaksOutPath &&
      !WriteListing(*options.peaksOutPath, film, reference.wavelength, messages))
    return kExitFileFailed;
  return kExitDone;
}

bool WriteCalibratedPeaks(const CliOptions& options, const Reference& reference,
                          const CalibrationCoefficients& coefficients, ConversionStats& stats,
                          PeaksCell& cell, std::string& listing, MessageSink& messages,
                          std::ostream& out, std::ostream& err) {
  const std::string& profile = *options.peaksProfile;
  LineSet set;
  FilmPeaks film;
  if (!FindPeaksOf(profile, options, reference, set, film, messages, err))
    return false;
  if (!film.standardFound)
    err << "pellum-cli: " << profile << ": the lines of " << reference.material
        << " are not in the profile: every peak is taken as the sample's\n";
  const std::string path = PeaksListPath(profile);
  // An empty path means no output name could be made from the profile; MakeBaseName is called only
  // to report the reason through messages.
  if (path.empty()) {
    std::string ignored;
    return MakeBaseName(profile, ignored, messages) != 0;  // says why
  }
  CifCell refined;
  if (cell.request != nullptr) {
    // The caller's request is copied so that its lines stay unchanged. Each sample peak is added
    // with its calibrated two-theta, su, raw position and height.
    CellRequest request = *cell.request;
    for (const ProfilePeak& p : film.sample)
      request.lines.push_back(
          {CalibratedTwoTheta(coefficients, p.position), p.su, p.position, p.height});
    // The cell is refined before the output is opened, so the indices are ready when the list is
    // written.
    cell.refused = !RefineLinesCell(path, request, *cell.quality, refined, out, err);
  }
  ReplacingOutputFile output(path);
  if (!output.Open()) {
    messages.ShowMessage(path, texts::kCannotOpenOutput, MessageKind::Error);
    return false;
  }
  // Indices are passed only when a refinement ran and succeeded; otherwise the list is written
  // without hkl.
  const bool indexed = cell.request != nullptr && !cell.refused;
  const ConversionOutcome outcome =
      WriteCalibratedPeakList(output.Stream(), path, film.sample, reference.wavelength,
                              coefficients, &stats, indexed ? &refined.indices : nullptr);
  // FinishConversion returning anything other than 1 fails the whole call, and listing and
  // cell.refined are left untouched.
  if (FinishConversion(outcome, output, profile, path, messages) != 1)
    return false;
  // The list's CIF block is read from the same listing the list was converted from.
  std::ostringstream peaks;
  WritePeakListing(peaks, film.sample, reference.wavelength);
  listing = peaks.str();
  // cell.refined is set only for a successful refinement; a refused one leaves the previous value.
  if (indexed)
    cell.refined = std::move(refined);
  return true;
}

}  // namespace pellum::cli
