// Reading a profile for the finder, the checks across the reflections, and the readings
// the finder hands on.
#include <gtest/gtest.h>

#include <sstream>

#include "peaks/line_readings.h"
#include "peaks/line_set_check.h"
#include "peaks/profile_points.h"
#include "peaks/reflection_checks.h"
#include "tests/convert/convert_test_support.h"
#include "tests/peaks/synthetic_profile.h"

namespace pellum {
namespace {

using testing::FailingRead;
using testing::RecordingSink;

// Renders each point as "twoTheta:intensity " with a trailing space, at the stream's default six
// significant digits, so an empty reading gives "" and each case compares one string.
std::string Points(const ProfileReading& reading) {
  std::ostringstream text;
  for (const ProfilePoint& p : reading.points) {
    text << p.twoTheta << ':' << p.intensity << ' ';
  }
  return text.str();
}

// The cases pin the reader's rules. Empty input is NoHeader. The first line is taken as a header
// even when it holds numbers. Lines with fewer than two fields are skipped, and extra fields are
// ignored. A field that is no number reads as 0, and a non-finite value drops the point. Points
// come out in ascending two-theta, and repeated angles are averaged.
TEST(ReadProfilePoints, ReadsLikeTheProfileConverterWithinTheSpans) {
  struct Case {
    const char* name;
    std::string text;
    ProfileReadOutcome outcome;
    std::string points;
  };
  const std::vector<Case> cases = {
      {"Empty", "", ProfileReadOutcome::NoHeader, ""},
      {"HeaderOnly", "28.5 100\n", ProfileReadOutcome::Read, ""},
      {"HeaderNeverData", "28.5 100\n28.6 200\n", ProfileReadOutcome::Read, "28.6:200 "},
      {"ShortLinesSkipped", "h\n28.5\n\n28.6 200 extra\n", ProfileReadOutcome::Read, "28.6:200 "},
      {"NoNumberIsZero", "h\n28.5 abc\n", ProfileReadOutcome::Read, "28.5:0 "},
      {"NotFiniteDropped", "h\n28.5 1e999\n28.6 5\n", ProfileReadOutcome::Read, "28.6:5 "},
      {"OutsideTheSpans", "h\n10 1\n28.5 2\n40 3\n47.5 4\n90 5\n", ProfileReadOutcome::Read,
       "28.5:2 47.5:4 "},
      {"WrittenDownwards", "h\n28.7 3\n28.6 2\n28.5 1\n", ProfileReadOutcome::Read,
       "28.5:1 28.6:2 28.7:3 "},
      {"APointTwiceIsItsMean", "h\n28.5 1\n28.5 3\n", ProfileReadOutcome::Read, "28.5:2 "},
      {"PointsOfOneBinApart", "h\n28.5 1\n28.7 5\n47.5 4\n28.5 3\n28.7 7\n",
       ProfileReadOutcome::Read, "28.5:2 28.7:6 47.5:4 "},
      {"LineEndsOfAnyKind", "h\r\n28.5 1\r28.6 2\n28.7 3", ProfileReadOutcome::Read,
       "28.5:1 28.6:2 28.7:3 "},
  };
  // The spans are unordered and two of them overlap. In OutsideTheSpans, 10, 40 and 90 fall
  // outside every span, and 28.5 and 47.5 fall inside.
  const std::vector<TwoThetaSpan> spans = {{47.0, 48.0}, {28.0, 29.0}, {28.8, 29.2}};
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    const ProfileReading reading = ReadProfilePoints(in, spans);
    EXPECT_EQ(reading.outcome, c.outcome) << c.name;
    EXPECT_EQ(Points(reading), c.points) << c.name;
  }
}

// A stream whose read fails part-way gives ReadFailed and no points at all, not the points read
// before the failure.
TEST(ReadProfilePoints, AFailedReadIsNotAProfile) {
  FailingRead bytes("h\n28.5 1\n28.6 2\n", 6);
  std::istream in(&bytes);
  const ProfileReading reading = ReadProfilePoints(in, std::vector<TwoThetaSpan>{{28.0, 29.0}});
  EXPECT_EQ(reading.outcome, ProfileReadOutcome::ReadFailed);
  EXPECT_TRUE(reading.points.empty());
}

// Two million points within one degree keep no more than the degree's bins.
TEST(ReadProfilePoints, KeepsNoMoreThanTheBinsOfItsSpans) {
  // Gives 100 distinct angles, 28.1000, 28.1007 up to 28.1693 (1000 + 99 * 7 = 1693), each with
  // intensity 5.
  std::string text = "h\n";
  for (int i = 0; i < 100; ++i) {
    text += "28." + std::to_string(1000 + i * 7) + " 5\n";
  }
  std::string many;
  // Twenty thousand copies, without the header, make two million lines that repeat the same 100
  // angles. Averaging per angle must collapse them back to 100 points.
  for (int copy = 0; copy < 20000; ++copy) {
    many += text.substr(2);
  }
  std::istringstream in("h\n" + many);
  const ProfileReading reading = ReadProfilePoints(in, std::vector<TwoThetaSpan>{{28.0, 29.0}});
  EXPECT_EQ(reading.points.size(), 100u);
  // The capacity bound shows the reader never holds the raw lines. It keeps at most one point per
  // bin of the one-degree span, plus two.
  EXPECT_LE(reading.points.capacity(), 1.0 / kProfileBinWidth + 2);
}

// Builds a search marked Found with the given reference, position, width and signal-to-noise. Its
// other fields keep their defaults.
ReflectionSearch Found(double reference, double position, double fwhm, double snr) {
  ReflectionSearch r;
  r.reference = reference;
  r.position = position;
  r.fwhm = fwhm;
  r.snr = snr;
  r.verdict = PeakVerdict::Found;
  return r;
}

using Six = std::array<ReflectionSearch, 6>;

// One letter per reflection: 'F' for found, '-' for NoPeak and 'x' for any other verdict.
std::string Verdicts(const Six& six) {
  std::string text;
  for (const ReflectionSearch& r : six) {
    text += r.Found() ? 'F' : r.verdict == PeakVerdict::NoPeak ? '-' : 'x';
  }
  return text;
}

// Both reflections claim the peak at 47.21. Reflection 1 is predicted at 47.2 and reflection 0 at
// 28.5, and the test expects reflection 0 to be marked Shared while reflection 1 keeps the peak.
TEST(ReflectionChecks, TwoReflectionsNeverKeepOnePeak) {
  Six six;
  six[0] = Found(28.442, 47.21, 0.1, 50);
  six[1] = Found(47.303, 47.21, 0.1, 50);
  const std::array<double, 6> predicted = {28.5, 47.2, 56, 69, 76, 88};
  DropSharedPeaks(six, predicted);
  EXPECT_EQ(six[0].verdict, PeakVerdict::Shared);
  EXPECT_TRUE(six[1].Found());
}

// Each entry places reflection k at its reference plus the offset, with the given width. Widths
// are checked before the line, in that order. In OffTheLine, reflection 2's offset of 0.62 sits
// apart from the others' 0.30 and 0.31. In TooWide, reflection 4's width of 0.3 sits apart from
// the others' 0.09 to 0.12.
TEST(ReflectionChecks, OneOffTheOthersLineOrWidthIsDropped) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 3>> found;  // reflection, offset, width
    std::string verdicts;
  };
  const std::vector<Case> cases = {
      {"OnTheLine", {{0, 0.30, 0.1}, {1, 0.31, 0.1}, {2, 0.30, 0.1}}, "FFF---"},
      {"OffTheLine", {{0, 0.30, 0.1}, {1, 0.31, 0.1}, {2, 0.62, 0.1}, {3, 0.30, 0.1}}, "FFxF--"},
      {"ScaleOfAFilm", {{0, 0.10, 0.1}, {2, 0.20, 0.1}, {5, 0.34, 0.1}}, "F-F--F"},
      {"TwoBeyondAnyScale", {{0, 0.0, 0.1}, {1, 0.5, 0.1}}, "xF----"},
      // No pair's line holds even its own pair: only the clearest, 3 1 1, stays.
      {"NoTwoAgree", {{0, 0.0, 0.1}, {1, 1.2, 0.1}, {2, 0.5, 0.1}}, "xxF---"},
      {"TooWide", {{0, 0.3, 0.1}, {1, 0.3, 0.12}, {2, 0.3, 0.09}, {4, 0.3, 0.3}}, "FFF-x-"},
  };
  const double references[] = {28.442, 47.303, 56.122, 69.13, 76.376, 88.03};
  for (const Case& c : cases) {
    Six six;
    // The signal-to-noise 20 + 10k gives 20, 30 and 40 for reflections 0, 1 and 2. So in
    // TwoBeyondAnyScale reflection 0 is the fainter one, and in NoTwoAgree reflection 2 is the
    // clearest.
    for (const auto& [k, offset, width] : c.found) {
      const auto i = static_cast<std::size_t>(k);
      // The fainter of two that cannot both be silicon goes: 1 1 1 here.
      six[i] = Found(references[i], references[i] + offset, width, 20.0 + 10.0 * k);
    }
    DropImplausibleWidths(six);
    DropOffTheLine(six, 0.1, 0.01);
    EXPECT_EQ(Verdicts(six), c.verdicts) << c.name;
  }
}

// A reflection far stronger than the built-in table makes it beside its stronger reflections
// holds a sample line; equal heights, and silicon's own, keep all six.
TEST(ReflectionChecks, OneFarStrongerThanSiliconMakesItIsDropped) {
  // The cases check the reflections' heights against the table's lines. A reflection is dropped
  // only when it is far above what the table gives it beside the others: 250 on 4 0 0 or 3 1 1, or
  // 60 on 4 0 0 beside 11 and 12.
  const LineSet table = testing::BuiltInTable();
  struct Case {
    const char* name;
    std::array<double, 6> heights;  // 0: not found
    std::string verdicts;
  };
  const std::vector<Case> cases = {
      {"EqualHeights", {100, 100, 100, 100, 100, 100}, "FFFFFF"},
      {"Silicon", {100, 55, 30, 6, 11, 12}, "FFFFFF"},
      {"SampleLineOn400", {100, 60, 30, 250, 11, 12}, "FFFxFF"},
      {"SampleLineOn311", {100, 0, 250, 6, 11, 12}, "F-xFFF"},
      {"WeakOnesAlone", {0, 0, 0, 20, 11, 12}, "---FFF"},
      {"400AboveTheOtherWeakOnes", {0, 0, 0, 60, 11, 12}, "---xFF"},
  };
  for (const Case& c : cases) {
    Six six;
    // Only slots with a height above zero are filled. The others keep a default-built search.
    for (std::size_t k = 0; k < 6; ++k) {
      if (c.heights[k] > 0.0) {
        six[k] = Found(0.0, 0.0, 0.1, 50);
        six[k].height = c.heights[k];
      }
    }
    DropUnlikeReference(six, table.lines);
    std::string verdicts = Verdicts(six);
    // The verdict string is rewritten. UnlikeReference becomes 'x' and any other not-found verdict
    // becomes '-', so an unfilled slot reads '-' whatever its default verdict is.
    for (std::size_t k = 0; k < 6; ++k) {
      if (six[k].verdict == PeakVerdict::UnlikeReference) {
        verdicts[k] = 'x';
      } else if (!six[k].Found()) {
        verdicts[k] = '-';
      }
    }
    EXPECT_EQ(verdicts, c.verdicts) << c.name;
  }
}

// Readings use four decimals, so 56.12 becomes "56.1200". A reflection not found reads "-1". The
// list text joins all six readings with commas, in table order.
TEST(SiliconReadings, FourDecimalsOrMinusOne) {
  LineSearch search;
  search.lines.resize(6);
  search.lines[0] = Found(28.442, 28.44235, 0.1, 50);
  search.lines[2] = Found(56.122, 56.12, 0.1, 50);
  EXPECT_EQ(ReadingText(search.lines[0]), "28.4424");  // 28.44235 is just above
  EXPECT_EQ(ReadingText(search.lines[1]), "-1");
  EXPECT_EQ(TwoThetaListText(search), "28.4424,-1,56.1200,-1,-1,-1");
  EXPECT_EQ(search.FoundCount(), 2);
  // The su is rounded up, never shown smaller than it is.
  const std::pair<double, const char*> uncertainties[] = {{0.00031, "0.0004"},
                                                          {0.0004, "0.0004"},
                                                          {0.000002, "0.0001"},
                                                          {0.0, "0.0001"},
                                                          {0.01234, "0.0124"}};
  // Rounding goes up to the fourth decimal, with 0.0001 as the floor. So 0.00031 gives 0.0004,
  // 0.0004 stays 0.0004, and both 0.000002 and 0 give 0.0001.
  for (const auto& [su, text] : uncertainties) {
    search.lines[0].su = su;
    EXPECT_EQ(UncertaintyText(search.lines[0]), text) << su;
  }
  search.lines[0].su = 0.00031;
  // The reading and its uncertainty are joined by " ± ". A reflection not found still reads "-1"
  // alone.
  EXPECT_EQ(ReadingWithUncertaintyText(search.lines[0]), "28.4424 \u00b1 0.0004");
  EXPECT_EQ(ReadingWithUncertaintyText(search.lines[1]), "-1");
  // A blend dropped says why; a line not found for any other reason says nothing more.
  const std::pair<PeakVerdict, const char*> blends[] = {{PeakVerdict::BlendTaller, "blend-taller"},
                                                        {PeakVerdict::BlendWider, "blend-wider"},
                                                        {PeakVerdict::UnlikeReference, ""},
                                                        {PeakVerdict::Found, ""}};
  for (const auto& [verdict, text] : blends) {
    search.lines[3].verdict = verdict;
    EXPECT_EQ(BlendText(search.lines[3]), text) << static_cast<int>(verdict);
  }
}

// Each unsearchable path gives false and exactly one message. The text is the path, followed by "
// (why)" when there is a reason. The caption tells an open failure from a format failure. A path
// that runs through a file as if it were a folder counts as no such file.
TEST(FindLinesInProfile, SaysWhyAProfileCannotBeSearched) {
  testing::TemporaryFolder folder;
  // The temporary stream creates the empty file and closes it at the end of this statement.
  std::ofstream(folder.File("empty.txt")).flush();
  struct Case {
    std::string path;
    std::string caption;
    std::string why;  // after the path, as for a file to convert
  };
  for (const Case& c :
       {Case{folder.File("missing.txt"), "Cannot open a file!", "no such file"},
        Case{folder.File("empty.txt"), "Invalid file format!", ""},
        Case{folder.Path().string(), "Cannot open a file!", "a folder, not a file"},
        Case{folder.File("empty.txt/film.txt"), "Cannot open a file!", "no such file"}}) {
    RecordingSink sink;
    LineSearch search;
    EXPECT_FALSE(FindLinesInProfile(c.path, testing::BuiltInTable(), {}, search, sink)) << c.path;
    ASSERT_EQ(sink.messages.size(), 1u) << c.path;
    EXPECT_EQ(sink.messages[0].text, c.why.empty() ? c.path : c.path + " (" + c.why + ")");
    EXPECT_EQ(sink.messages[0].caption, c.caption);
  }
  RecordingSink sink;
  LineSearch search;
  // The shipped example profile gives all six reflections and no message.
  EXPECT_TRUE(FindLinesInProfile(PELLUM_SOURCE_DIR "/examples/film-profile.txt",
                                 testing::BuiltInTable(), {}, search, sink));
  EXPECT_EQ(search.FoundCount(), 6);
  EXPECT_TRUE(sink.messages.empty());

  // An instrument's file that is no scan is refused with why, before any search.
  testing::WriteFile(folder.File("down.xy"), "28.6 5\n28.5 7\n");
  EXPECT_FALSE(
      FindLinesInProfile(folder.File("down.xy"), testing::BuiltInTable(), {}, search, sink));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text,
            folder.File("down.xy") + " (the two-theta does not increase: 28.5 after 28.6)");
  EXPECT_EQ(sink.messages[0].caption, "Invalid file format!");
}

// The same film as an xy export (comments, a header of names, commas) and as an XRDML 2 scan
// gives the points, and so the lines, of its .txt.
TEST(FindLinesInProfile, FindsInTheInstrumentsFilesWhatTheTxtHolds) {
  testing::TemporaryFolder folder;
  // The first getline skips the .txt's header line. The loop then copies each angle and count
  // string unchanged into the CSV and XRDML, so they parse to the same values. Lines with fewer
  // than two fields are skipped.
  const std::string txt = testing::ReadFile(PELLUM_SOURCE_DIR "/examples/film-profile.txt");
  std::istringstream lines(txt);
  std::string line;
  std::getline(lines, line);
  std::string csv = "# exported\n2theta,counts\n";
  std::string angles;
  std::string counts;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string angle;
    std::string count;
    if (!(fields >> angle >> count))
      continue;
    csv += angle + "," + count + "\n";
    angles += angle + " ";
    counts += count + " ";
  }
  testing::WriteFile(folder.File("film.csv"), csv);
  testing::WriteFile(folder.File("film.xrdml"),
                     "<xrdMeasurements><scan><dataPoints><positions axis=\"2Theta\">"
                     "<listPositions>" +
                         angles + "</listPositions></positions><counts>" + counts +
                         "</counts></dataPoints></scan></xrdMeasurements>\n");
  // One sink serves all three searches, so the final check covers every one of them.
  RecordingSink sink;
  LineSearch fromTxt;
  ASSERT_TRUE(FindLinesInProfile(PELLUM_SOURCE_DIR "/examples/film-profile.txt",
                                 testing::BuiltInTable(), {}, fromTxt, sink));
  for (const char* name : {"film.csv", "film.xrdml"}) {
    LineSearch search;
    ASSERT_TRUE(FindLinesInProfile(folder.File(name), testing::BuiltInTable(), {}, search, sink))
        << name;
    ASSERT_EQ(search.lines.size(), fromTxt.lines.size());
    for (std::size_t k = 0; k < search.lines.size(); ++k) {
      // Positions and heights are compared with exact equality, so each format must give
      // bit-identical results to the .txt.
      EXPECT_EQ(search.lines[k].position, fromTxt.lines[k].position) << name << k;
      EXPECT_EQ(search.lines[k].height, fromTxt.lines[k].height) << name << k;
    }
  }
  EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
}  // namespace pellum
