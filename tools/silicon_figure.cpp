// pellum-silicon-figure PROFILE SVG: draws what the silicon finder sees in PROFILE (the
// figure of docs/silicon-finder.md, from examples/film-profile.txt) into SVG.
#include <iostream>
#include <string>

#include "app/reference_line_set.h"
#include "io/input_file.h"
#include "io/replacing_output_file.h"
#include "refs/reference_choice.h"
#include "tools/silicon_figure_svg.h"
#include "ui/path_names.h"

int main(int argc, char** argv) {
  using namespace pellum;
  // The program exits with 2 for wrong usage and 1 for any failure to open, choose, read or write;
  // it returns 0 only once the output is committed.
  if (argc != 3) {
    std::cerr << "usage: pellum-silicon-figure PROFILE SVG\n";
    return 2;
  }
  const std::string profile = argv[1];
  InputFile input;
  if (!input.Open(profile)) {
    std::cerr << "pellum-silicon-figure: cannot open " << profile << '\n';
    return 1;
  }
  Reference table;
  LineSet set;
  std::string error;
  // A default ReferenceRequest chooses the reference, and LineSetOf derives the line set from it;
  // either failure fills error, which is then printed.
  if (!ChooseReference(ReferenceRequest{}, table, error) || !LineSetOf(table, set, error)) {
    std::cerr << "pellum-silicon-figure: " << error << '\n';
    return 1;
  }
  // Only the part of the profile within LinesReach(set) is read, and any outcome other than Read
  // stops the program.
  const ProfileReading reading = ReadProfilePoints(input.Stream(), LinesReach(set));
  if (reading.outcome != ProfileReadOutcome::Read) {
    std::cerr << "pellum-silicon-figure: cannot read " << profile << '\n';
    return 1;
  }
  const LineSearch search = FindReferenceLines(reading.points, set);
  // The title is the profile's file name without its folder.
  const std::string name(FileNameOf(profile));
  ReplacingOutputFile output(argv[2]);
  if (!output.Open()) {
    std::cerr << "pellum-silicon-figure: cannot open " << argv[2] << '\n';
    return 1;
  }
  output.Stream() << SiliconFigureSvg(reading.points, search, set, name);
  // A failure to Commit is reported as a failure to write the SVG.
  if (!output.Commit()) {
    std::cerr << "pellum-silicon-figure: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
