#pragma once

// The film's own peaks in the window: which profile is the film's, its peaks found once
// (FindFilmPeaks, as pellum-cli's --peaks finds them), View > Profile and File > Save Peaks
// As..., the sample's peaks calibrated as a reflection list.

#include <string>

#include "app/app_state.h"
#include "app/platform.h"
#include "ui/canvas.h"

namespace pellum {

// The film's profile the sample's peaks are looked for in: the file the last Open converted
// when it is a profile, else the profile the last calibration's readings were taken from
// (From Profile...); empty when neither is known.
//   converted "/d/film.txt"                           -> "/d/film.txt"
//   converted "/d/film.pid", readings from "/d/f.txt" -> "/d/f.txt"
//   converted "/d/film.pid", readings typed           -> ""
std::string FilmProfileOf(const AppState& state);

// Whether state.film holds the peaks of the film's profile as it is now against the last
// calibration's reference.
bool FilmViewIsCurrent(const AppState& state);

// Reads the film's profile and finds its peaks against the last calibration's reference into
// state.film, unless it holds them already; says in the status bar how many sample peaks
// were found. The search runs through platform.RunWithProgress, which shows its progress and
// may cancel it. False, state.film emptied, without a calibration or a profile (said by the
// caller), when the profile cannot be read (said with its path), or when the user cancelled
// the search (said in the status bar; nothing is kept, and the next call searches again).
bool FindFilmView(AppState& state, Platform& platform);

// View > Profile: shows the profile chart, its peaks found first; without a profile the
// chart says so and the status bar tells how to have one.
void ShowProfileView(AppState& state, Platform& platform);

// Asks for a path (starting on "<film>.dat" beside the profile) and writes the sample's
// peaks calibrated there (WriteCalibratedPeakList), complete or not at all: "Output file is
// saved as <path>" (and in the status bar the peaks outside the calibrated range; the path
// kept for Export CIF), or the failure with the path. Before the first calibration nothing;
// without a profile the message says so and no dialog is shown.
void SavePeaks(AppState& state, Platform& platform);

// The tooltip of the profile view at (x, y), measured with canvas as the view is painted:
// the values of the standard's line or the sample's peak there, or empty.
//   "silicon 1 1 1: 28.4420 calibrated, read 28.3650 su 0.0004; height 3139.3, FWHM 0.1435,
//    S/N 165.8"
std::string ProfileTipAt(const AppState& state, const Canvas& canvas, int x, int y);

}  // namespace pellum
