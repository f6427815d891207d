/*
 * Finds a film's peaks in two passes over its profile file. The first pass reads only the
 * standard's lines over their reach. The second reads every peak over the whole profile, using
 * K-alpha lines chosen from the first pass's result when its set is usable. The standard's lines
 * are then kept apart from the sample's through SamplePeaksOf. The sample's peaks can also be
 * written as a text listing and passed through the listing converter, so a peak list is calibrated
 * the same way any listing is.
 */
#include "peaks/film_peaks.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "calib/fixed_notation.h"

namespace pellum {

bool FindFilmPeaks(const std::string& path, const LineSet& set, const FinderOptions& options,
                   double minSnr, FilmPeaks& film, MessageSink& messages,
                   const std::function<bool(double)>& progress) {
  FinderOptions finder = options;
  finder.kAlpha2Ratio = set.kAlpha2Ratio;
  LineSearch standard;
  if (!FindLinesInProfile(path, set, finder, standard, messages))
    return false;
  std::vector<ProfilePoint> points;
  const TwoThetaSpan whole[] = {kWholeProfile};
  // FindLinesInProfile read only the lines' reach, so the sample's peaks elsewhere need the
  // profile read again, whole.
  if (!ReadProfileFile(path, whole, points, messages))
    return false;
  // The same test SearchLines applies before checking a set: fewer than two lines found, or a
  // refused set, leaves the standard unused.
  film.standardFound = standard.FoundCount() >= 2 && !standard.Refused();
  PeakSearchOptions search;
  search.minSnr = minSnr;
  search.maxFwhm = options.maxFwhm;
  search.kAlpha2Ratio = set.kAlpha2Ratio;
  // The standard's lines tell the film's radiation lines best: theirs is the finder's
  // verdict. Without them the sample's clearest peaks tell it the same way. K-alpha2 of a
  // tube not known is never fitted.
  search.radiationLines = options.radiationLines;
  // The negated comparison also sends a NaN ratio to K-alpha1 alone, as well as zero or a negative
  // one.
  if (!(set.kAlpha2Ratio > 0.0))
    search.radiationLines = RadiationLines::KAlpha1;
  else if (film.standardFound && search.radiationLines == RadiationLines::Auto)
    search.radiationLines = standard.kAlpha2 ? RadiationLines::KAlpha12 : RadiationLines::KAlpha1;
  search.progress = progress;
  ProfilePeaks found = FindProfilePeaks(points, search);
  film.stopped = found.stopped;
  // On a stop, only stopped and standardFound have been written; sample, kAlpha2 and standard keep
  // whatever film held before.
  if (found.stopped)
    return false;
  film.kAlpha2 = found.kAlpha2;
  // Without a usable standard, every peak found counts as the sample's.
  film.sample = film.standardFound ? SamplePeaksOf(found.peaks, standard) : std::move(found.peaks);
  // Moved only now, because SamplePeaksOf reads standard on the line before.
  film.standard = std::move(standard);
  return true;
}

void WritePeakListing(std::ostream& out, std::span<const ProfilePeak> peaks, double wavelength) {
  // Starting at zero means an empty span, or heights of zero or less, give an I% of 0 rather than
  // a division by zero.
  double highest = 0.0;
  for (const ProfilePeak& p : peaks)
    highest = std::max(highest, p.height);
  out << "2-Theta d(A) BG Height I% Area FWHM SU\n";
  // Turns two-theta in degrees into theta in radians. For example, 28.4417 gives sin(theta) of
  // about 0.24566, so at wavelength 1.5406, d is about 3.1356.
  constexpr double kHalfDegree = 3.14159265358979323846 / 360.0;
  for (const ProfilePeak& p : peaks) {
    std::string line;
    AppendFixed(line, p.position, 5);
    line += ' ';
    AppendFixed(line, wavelength / (2.0 * std::sin(p.position * kHalfDegree)), 6);
    line += ' ';
    AppendFixed(line, p.background, 1);
    line += ' ';
    AppendFixed(line, p.height, 1);
    line += ' ';
    // Per cent of the tallest peak: a height of 500 beside a highest of 1000 gives 50.0.
    AppendFixed(line, highest > 0.0 ? 100.0 * p.height / highest : 0.0, 1);
    line += ' ';
    AppendFixed(line, p.area, 2);
    line += ' ';
    AppendFixed(line, p.fwhm, 4);
    line += ' ';
    AppendFixed(line, p.su, 5);
    out << line << '\n';
  }
}

ConversionOutcome WriteCalibratedPeakList(std::ostream& out, std::string_view outputPath,
                                          std::span<const ProfilePeak> peaks, double wavelength,
                                          const CalibrationCoefficients& coefficients,
                                          ConversionStats* stats,
                                          const std::vector<RowIndices>* indices) {
  // The list is the listing --peaks-out writes, converted as any listing is.
  std::stringstream listing;
  // The listing is built in memory and then read back by ConvertListing exactly as a listing file
  // would be.
  WritePeakListing(listing, peaks, wavelength);
  return ConvertListing(listing, out, outputPath, coefficients, stats, indices);
}

}  // namespace pellum
