#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "peaks/finder_types.h"
#include "ui/message_sink.h"

namespace pellum {

// The finder of a reference's lines in a film's intensity profile: the common offset, one
// window per line, the checks across them and the set's checks, over the lines as plain data
// (the built-in silicon table's, or a standard's computed for the film's wavelength).

// A line to look for: its hkl, its true two-theta for the film's wavelength and its
// relative intensity (100 for the reference's strongest line).
//   {1, 0, 0, 21.3567, 58.5}   LaB6 SRM 660c 1 0 0, Cu K-alpha1
struct FinderLine {
  int h = 0, k = 0, l = 0;
  double twoTheta = 0.0;
  double intensity = 0.0;
};

// What the finder looks for: the reference's lines in order of two-theta, where a phase
// that looks like it shows lines it has not (lookAlike, with their intensities in that
// phase of one atom per lattice point, its strongest 100), its material
// for the messages, and K-alpha2's wavelength over K-alpha1's (0 when the radiation's
// K-alpha2 is not known: the doublets are then never tried).
//   silicon SRM 640e, Cr K-alpha1: 1 1 1 at 42.83 ... 4 2 2; look-alike 2 0 0, 2 2 2, 4 2 0
struct LineSet {
  std::string material;
  std::vector<FinderLine> lines;
  std::vector<FinderLine> lookAlike;
  double kAlpha2Ratio = 0.0;
};

// What was found of each line, in the set's order.
struct LineSearch {
  std::vector<ReflectionSearch> lines;
  FilmOffset offset;
  SetCheck check;        // why the set found was refused, if it was; strongest indexes lines
  bool kAlpha2 = false;  // each line was fitted as a K-alpha doublet
  // The strongest line searched whose window the profile covers, found or not: why it was not
  // found says why the profile gave too few lines (NotFoundText). None when no window is covered.
  std::optional<std::size_t> strongestCovered;

  int FoundCount() const;
  bool Refused() const { return check.refusal != SetRefusal::None; }
};

// At most this many lines are searched, the strongest: a cell of the user's far larger
// than a standard's would otherwise make the search, and its memory, grow without use.
inline constexpr std::size_t kMostSearchedLines = 100;

// The stretches of two-theta the finder reads: each line's reach, its window and the
// widest peak's flanks, and the same about each look-alike line.
std::vector<TwoThetaSpan> LinesReach(const LineSet& set, const FinderOptions& options = {});

// Finds the set's lines among points sorted by two-theta (as ReadProfilePoints gives them):
// the common offset first, from the candidates within maxOffset of each line of 10 per cent
// or more; then in each window the candidates nearest the offset's prediction are fitted
// (FitPeak) until one is clear, of plausible width and away from the window's and the
// profile's edges; then the checks across them (two lines never keep one peak, one whose
// width or place does not agree with the others is dropped), a line found at 100 degrees or
// beyond (no reading) left AtProfileEdge, lines far stronger than the reference makes them
// dropped (UnlikeReference), and last the set's checks (CheckLineSet); when the set is
// refused every line found becomes NotTheReference. options.kAlpha2Ratio is taken from set.
// With RadiationLines::Auto the profile is searched with single peaks, and again with K-alpha
// doublets when ShowsKAlpha2 says so.
//
//   the built-in table's six lines 0.3 degree above their places
//   -> six Found, each position within a small fraction of the step, offset.shift 0.3
//
//   LaB6 SRM 660c for Cu K-alpha1, every line 0.2 degree above its place
//   -> each line of 3 % or more Found within 0.005 degree, offset.shift 0.2
LineSearch FindReferenceLines(std::span<const ProfilePoint> points, const LineSet& set,
                              const FinderOptions& options = {});

// Reads the profile at path over LinesReach and finds the lines in it. False, with the path
// shown under "Cannot open a file!", "Invalid file format!" (no line at all) or "Cannot read
// the input file!", when the profile cannot be read whole; search is then left as it was.
bool FindLinesInProfile(const std::string& path, const LineSet& set, const FinderOptions& options,
                        LineSearch& search, MessageSink& messages);

}  // namespace pellum
