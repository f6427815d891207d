// The line finder with a standard of many lines on a synchrotron's profile of 50,000 points,
// against the profile converter on the same text. Corundum for a wavelength of 0.413 A has
// over a thousand lines below 100 degrees; the finder searches its 100 strongest. The
// profile: 0.5 to 50.5 degrees at 0.001, peaks 0.006 wide, Poisson noise. The goal: reading
// and searching take at most ten times as long as converting (run-bench compares the two);
// every peak of it, the sample's search, at most twenty times.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/reference_line_set.h"
#include "convert/profile_converter.h"
#include "peaks/line_finder.h"
#include "peaks/profile_peaks.h"
#include "refs/reference_choice.h"
#include "tests/peaks/synthetic_profile.h"

namespace pellum {
namespace {

LineSet CorundumAtSynchrotron() {
  ReferenceRequest request;
  request.standard = "al2o3-676a";
  request.wavelength = "0.413011";
  Reference reference;
  LineSet set;
  std::string error;
  if (!ChooseReference(request, reference, error) || !LineSetOf(reference, set, error))
    std::abort();
  return set;
}

// The profile's text, made once: its 1,200 lines take a while to draw.
const std::string& FiftyThousandPoints() {
  static const std::string text = [] {
    testing::SyntheticProfile p;
    p.start = 0.5;
    p.step = 0.001;
    p.end = p.start + 49999.5 * p.step;
    p.decimalGrid = true;
    p.background = 100.0;
    std::vector<std::pair<double, double>> lines;
    for (const FinderLine& line : CorundumAtSynchrotron().lines) {
      if (line.twoTheta < p.end + 0.5)
        lines.emplace_back(line.twoTheta, line.intensity);
    }
    p.peaks = testing::ReferencePeaks(lines, -0.002, 0.0, 20000.0, 0.006);
    return testing::ProfileText(testing::MakeProfile(p));
  }();
  return text;
}

// As pellum-cli --find-lines does it: the profile's text read, then searched.
void ReadAndFindHundredLines(benchmark::State& state) {
  const std::string& text = FiftyThousandPoints();
  const LineSet set = CorundumAtSynchrotron();
  const std::vector<TwoThetaSpan> reach = LinesReach(set);
  int found = 0;
  for (auto _ : state) {
    std::istringstream in(text);
    const ProfileReading reading = ReadProfilePoints(in, reach);
    const LineSearch search = FindReferenceLines(reading.points, set);
    found = search.FoundCount();
    benchmark::DoNotOptimize(search.lines[0].position);
  }
  state.counters["found"] = found;
}
BENCHMARK(ReadAndFindHundredLines)->Unit(benchmark::kMillisecond);

// As pellum-cli --find-peaks does it for the sample: the whole profile read, then every peak
// searched (K-alpha1, as the synchrotron's). The goal: at most twenty times the conversion.
void ReadAndFindEveryPeak(benchmark::State& state) {
  const std::string& text = FiftyThousandPoints();
  const TwoThetaSpan whole[] = {kWholeProfile};
  PeakSearchOptions options;
  options.radiationLines = RadiationLines::KAlpha1;
  std::size_t found = 0;
  for (auto _ : state) {
    std::istringstream in(text);
    const ProfileReading reading = ReadProfilePoints(in, whole);
    const ProfilePeaks peaks = FindProfilePeaks(reading.points, options);
    found = peaks.peaks.size();
    benchmark::DoNotOptimize(peaks.peaks.data());
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(ReadAndFindEveryPeak)->Unit(benchmark::kMillisecond);

// The profile converter's two passes over the same text: its largest intensity, then the
// calibrated rows.
void ConvertFiftyThousandPoints(benchmark::State& state) {
  const std::string& text = FiftyThousandPoints();
  const CalibrationCoefficients coefficients{0.0, 0.01, 1.0001, -2e-6};
  for (auto _ : state) {
    std::istringstream in(text);
    double maximum = 0.0;
    FindProfileMaximum(in, maximum);
    in.clear();
    in.seekg(0);
    std::ostringstream out;
    WriteCalibratedProfile(in, out, maximum, coefficients);
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(ConvertFiftyThousandPoints)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellum
