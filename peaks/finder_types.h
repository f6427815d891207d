#pragma once

// What the finder of a reference's lines is told and gives back: its options, the verdict on
// each line and the refusal of a set.

#include <span>
#include <string>
#include <vector>

#include "peaks/film_offset.h"
#include "peaks/peak_fit.h"
#include "peaks/profile_points.h"

namespace pellum {

// Which lines of the X-ray tube the profile shows: K-alpha1 alone (a monochromator, a
// Guinier camera), K-alpha1 and K-alpha2 (a diffractometer without one), or whichever fits
// the profile better.
enum class RadiationLines { Auto, KAlpha1, KAlpha12 };

// How a reference's lines are looked for in a profile; all in degrees two-theta.
struct FinderOptions {
  // With Auto the profile is searched both ways, and the K-alpha doublet is taken when it
  // fits the reflections found better than single peaks do.
  RadiationLines radiationLines = RadiationLines::Auto;
  // Each reflection is searched within +- window of where the film's common offset puts it.
  double window = 0.6;
  // How far the film may put a reflection from its true two-theta; the common offset is
  // looked for within this reach.
  double maxOffset = 1.0;
  // A peak is clear when its height is at least this many times the noise.
  double minSnr = 5.0;
  // A plausible peak is at least this wide, at most maxFwhm; whatever this says, it is at
  // least one profile step wide and not far narrower than the profile's clear peaks
  // (ProfileWidths::Narrowest).
  double minFwhm = 0.0;
  double maxFwhm = 0.5;
  // With three or more found, each lies within this of the line through the others.
  double agreement = 0.1;
  // The largest scale error of a film (0.003: 0.3 per cent longer or shorter). A set of
  // lines that needs more, beyond what its positions tell apart, is another phase's.
  double maxScale = 0.003;
  // K-alpha2's wavelength over K-alpha1's, for the doublets: copper's unless the reference's
  // radiation is another tube's.
  double kAlpha2Ratio = kKAlpha2WavelengthRatio;
  // Which scan of a file that holds several to search: 0 the first.
  int block = 0;
};

// Why a reflection is, or is not, found.
enum class PeakVerdict {
  Found,
  NoPeak,            // nothing rises in the window, or no peak shape fits what does
  Faint,             // a peak, but its signal-to-noise is below minSnr
  ImplausibleWidth,  // narrower or wider than a peak of this profile can be
  AtWindowEdge,      // its centre is within half a width of the window's edge
  AtProfileEdge,     // the profile ends, or has a gap, within a width of its centre
  Shared,            // another reflection took this peak, and it lies nearer to that one
  OffTheLine,        // the other reflections put this one elsewhere
  UnlikeReference,   // far stronger than the reference makes it beside the others: a sample line
  NotTheReference,   // a peak, but the set it belongs to is not the reference's (SetRefusal)
  BlendTaller,       // far taller than its relative intensity allows beside the others: a blend
  BlendWider,        // wider than the others' width trend: a blend with a line beside it
};

// Why the set of reflections found may not calibrate the film, though two or more were
// found.
enum class SetRefusal {
  None,
  OtherPhaseScale,     // they need a scale error beyond maxScale: a phase on another cell
  LookAlikeLines,      // strong lines where a look-alike phase has them and the reference none
  TooFewLines,         // two, where the profile covers more of the lines
  NotStrongest,        // the reference's strongest line in the profile is not among them
  StrongLinesMissing,  // fewer than half of its strong lines in the profile found
  ChanceLines,         // two, where other clear peaks stand so near that two could match by chance
};

// The verdict on the set found, and what it rests on.
struct SetCheck {
  SetRefusal refusal = SetRefusal::None;
  double scale = 0.0;         // the least-squares scale through the found positions
  int covered = 0;            // how many lines of some strength the profile covers
  std::size_t strongest = 0;  // the reference's strongest line that the profile covers
  bool strongestFound = true;
  std::string extraHkl;  // LookAlikeLines: the strong line the reference has not ("2 0 0")
  double extraPosition = 0.0;
  int strongCovered = 0;  // the reference's strong lines the profile covers
  int strongFound = 0;    // and how many of those were found
  int otherPeaks = 0;     // ChanceLines: clear peaks other than the two within reach of them
};

struct ReflectionSearch {
  double reference = 0.0;  // the reflection's true two-theta
  double windowLow = 0.0;
  double windowHigh = 0.0;
  PeakVerdict verdict = PeakVerdict::NoPeak;
  // The peak found, or else the first one tried (all zero when none was): centre, height
  // above the background, full width at half maximum, height over the noise, and the
  // centre's standard uncertainty.
  double position = 0.0;
  double height = 0.0;
  double fwhm = 0.0;
  double snr = 0.0;
  double su = 0.0;         // the position's standard uncertainty (the fit's centreSu)
  double narrowest = 0.0;  // the narrowest peak its window takes (ProfileWidths::Narrowest)
  PeakFit fit;

  bool Found() const { return verdict == PeakVerdict::Found; }
};

}  // namespace pellum
