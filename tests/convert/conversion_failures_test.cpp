// The converters on real files: where outputs go, what the user is told, and that a
// failed conversion never costs an earlier output.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <functional>

#include "convert/input_dispatch.h"
#include "convert/listing_converter.h"
#include "convert/profile_converter.h"
#include "tests/convert/convert_test_support.h"

namespace pellum {
namespace {

using testing::ReadFile;
using testing::RecordedMessage;
using testing::RecordingSink;
using testing::TemporaryFolder;
using testing::WriteFile;
using Messages = std::vector<RecordedMessage>;

// From the outputs checked below, these coefficients move every two-theta up by 0.1 and leave the
// slope at one: 30.0 is written as 30.100000 and 20.0 as 20.100000.
const CalibrationCoefficients kShift{0.0, 0.1, 1.0, 0.0};
// A title line, a blank line, the heading, then one peak row of five fields (two-theta 30.0,
// intensity 500), which converts to the single row "30.100000 500.0".
const std::string kListing = "Film\n\n2-Theta d BG H I\n30.0 2.976 1 1 500\n";
// Of the two points, 200 is the larger count, so the .pro scales 50 to 25 and 200 to 100 in its
// I/I(max)x100 column.
const std::string kProfile = "2Theta Counts\n20.0 50\n21.0 200\n";
// Placed at the output path before a conversion, so a test can check that success replaces it and
// failure keeps it byte for byte.
const std::string kEarlier = "an earlier output that must survive\n";

// The one Information message a successful conversion sends, with "Info" as its caption and the
// output path at the end of its text.
RecordedMessage Saved(const std::string& outputPath) {
  return {"Output file is saved as " + outputPath, "Info", MessageKind::Information};
}

// The folder "run.2" and the name "film.old.pid" both hold dots, yet the output is film.dat in
// that same folder: the output name ends at the first dot of the file name, and dots in the folder
// are ignored.
TEST(FileConversion, WritesBesideTheInputAndSaysWhere) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder.Path() / "run.2");
  const std::string listing = folder.File("run.2/film.old.pid");
  const std::string profile = folder.File("run.2/scan.txt");
  // The extra line end leaves an empty line after the peak row, which the listing skips, so
  // skippedLines reads 1.
  WriteFile(listing, kListing + "\n");
  // "22" is a line with only one field, which the profile does not convert; the same stats object
  // again reads 1 after this call.
  WriteFile(profile, kProfile + "22\n");
  RecordingSink sink;
  ConversionStats stats;

  EXPECT_EQ(ConvertInputFile(listing, kShift, sink, &stats), 1);
  EXPECT_EQ(stats.skippedLines, 1u);
  EXPECT_EQ(ConvertInputFile(profile, kShift, sink, &stats), 1);
  EXPECT_EQ(stats.skippedLines, 1u);

  const std::string dat = folder.File("run.2/film.dat");
  const std::string pro = folder.File("run.2/scan.pro");
  // The .dat starts with its own path, writes each peak as indices 0 0 0, the calibrated two-theta
  // and the intensity, and ends with a closing "0 0 0" row.
  EXPECT_EQ(ReadFile(dat), dat + "\n0 0 0   30.100000     500.0\n0 0 0\n");
  // The heading names four tab-separated columns, but each row carries only two: the calibrated
  // two-theta and the intensity as a percentage of the largest.
  EXPECT_EQ(ReadFile(pro),
            "2 theta (degree)\tI/I(max)x100\treflec_x\treflec_y\n"
            "20.100000\t25.000000\n21.100000\t100.000000\n");
  // Each successful conversion sends exactly one message, and the messages arrive in call order.
  EXPECT_EQ(sink.messages, (Messages{Saved(dat), Saved(pro)}));
  // The folder's top level holds only run.2, so nothing was written beside the input's folder.
  EXPECT_EQ(folder.Listing(), (std::vector<std::string>{"run.2"}));
}

// Extensions are recognised whatever their case; the output keeps the base name's case but gets a
// lower-case .dat or .pro.
TEST(FileConversion, ExtensionsInAnyCaseAreConverted) {
  TemporaryFolder folder;
  WriteFile(folder.File("FILM.PID"), kListing);
  WriteFile(folder.File("Data.Txt"), kProfile);
  RecordingSink sink;
  EXPECT_EQ(ConvertInputFile(folder.File("FILM.PID"), kShift, sink), 1);
  EXPECT_EQ(ConvertInputFile(folder.File("Data.Txt"), kShift, sink), 1);
  // The expected names are in byte order, which puts "Data.Txt" before "Data.pro" because 'T'
  // sorts before 'p'.
  EXPECT_EQ(folder.Listing(),
            (std::vector<std::string>{"Data.Txt", "Data.pro", "FILM.PID", "FILM.dat"}));
}

#ifndef _WIN32  // Windows files have no mode bits
// An output that already exists is replaced with new content, but it keeps the permission bits it
// had (0640) rather than taking those of a new file.
TEST(FileConversion, ReplacesAnEarlierOutputKeepingItsMode) {
  TemporaryFolder folder;
  WriteFile(folder.File("film.pid"), kListing);
  WriteFile(folder.File("film.dat"), kEarlier);
  ::chmod(folder.File("film.dat").c_str(), 0640);
  RecordingSink sink;
  EXPECT_EQ(ConvertListingFile(folder.File("film.pid"), kShift, sink), 1);
  EXPECT_NE(ReadFile(folder.File("film.dat")), kEarlier);
  struct stat status {};
  ASSERT_EQ(::stat(folder.File("film.dat").c_str(), &status), 0);
  // Masking with 0777 compares only the permission bits and drops the file-type bits of st_mode.
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}
#endif

// A missing path, or a directory that merely has an input's name, returns 0 with no message at all
// and creates no output.
TEST(FileConversion, AnInputThatCannotBeOpenedIsRefusedSilently) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder.Path() / "folder.pid");
  RecordingSink sink;
  EXPECT_EQ(ConvertInputFile(folder.File("missing.pid"), kShift, sink), 0);
  EXPECT_EQ(ConvertInputFile(folder.File("missing.txt"), kShift, sink), 0);
  EXPECT_EQ(ConvertInputFile(folder.File("folder.pid"), kShift, sink), 0);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(folder.Listing(), std::vector<std::string>{"folder.pid"});
}

// "/data/run.2/film" has a dot only in its folder, so its file name has no extension; an empty
// path is refused the same way, each with one Error message whose text is the path as given.
TEST(FileConversion, AnInputNameWithoutDotIsRefused) {
  RecordingSink sink;
  EXPECT_EQ(ConvertListingFile("/data/run.2/film", kShift, sink), 0);
  EXPECT_EQ(ConvertProfileFile("", kShift, sink), 0);
  EXPECT_EQ(sink.messages,
            (Messages{{"/data/run.2/film", "Invalid input file name", MessageKind::Error},
                      {"", "Invalid input file name", MessageKind::Error}}));
}

// A failed conversion shows its messages, returns 0, leaves the earlier output as it was
// and leaves no temporary file.
struct FailureCase {
  const char* name;
  std::string input;       // the input's bytes
  std::string inputName;   // film.pid or film.txt
  std::string outputName;  // film.dat or film.pro
  // When true, a directory stands at the output path with a file "inside" that holds kEarlier, and
  // that file must survive.
  bool outputIsFolder;
  const char* caption;
  // Whether the message text names the output path instead of the input path.
  bool captionShowsOutput;
  std::string why = "";  // after the path in the message's text
};

class Failures : public ::testing::TestWithParam<FailureCase> {};

// Each case checks four things: the return of 0, the single Error message, the earlier output left
// unchanged, and no file in the folder besides the input and the output.
TEST_P(Failures, LeaveEarlierOutputsIntact) {
  const FailureCase& c = GetParam();
  TemporaryFolder folder;
  const std::string input = folder.File(c.inputName);
  const std::string output = folder.File(c.outputName);
  WriteFile(input, c.input);
  if (c.outputIsFolder) {
    std::filesystem::create_directory(output);
    WriteFile(output + "/inside", kEarlier);
  } else {
    WriteFile(output, kEarlier);
  }
  RecordingSink sink;
  EXPECT_EQ(ConvertInputFile(input, kShift, sink), 0);
  EXPECT_EQ(
      sink.messages,
      (Messages{{(c.captionShowsOutput ? output : input) + c.why, c.caption, MessageKind::Error}}));
  EXPECT_EQ(ReadFile(c.outputIsFolder ? output + "/inside" : output), kEarlier);
  // std::min and std::max put the two names in the sorted order Listing returns; any temporary
  // file left behind would add a third name.
  EXPECT_EQ(folder.Listing(), (std::vector<std::string>{std::min(c.inputName, c.outputName),
                                                        std::max(c.inputName, c.outputName)}));
}

// In ListingOfShortLines the lines after the heading are "30.0 2.9", "" and "31.0", which makes
// three lines with fewer than five fields each; the test name of each case comes from its name
// field.
INSTANTIATE_TEST_SUITE_P(
    Conversion, Failures,
    ::testing::Values(FailureCase{"EmptyListing", "", "film.pid", "film.dat", false,
                                  "Invalid file format!", false},
                      FailureCase{"ListingWithoutHeading", "Sample\nGuinier\n", "film.pid",
                                  "film.dat", false, "Invalid file format!", false},
                      FailureCase{"EmptyProfile", "", "film.txt", "film.pro", false,
                                  "Invalid file format!", false},
                      FailureCase{"ListingOutputIsAFolder", kListing, "film.pid", "film.dat", true,
                                  "Cannot open an output file!", true},
                      FailureCase{"ProfileOutputIsAFolder", kProfile, "film.txt", "film.pro", true,
                                  "Cannot open an output file!", true},
                      // The listing opens its output before it reads the header, the profile after
                      // its first pass: each reports the first failure it meets.
                      FailureCase{"ListingFolderBeforeFormat", "", "film.pid", "film.dat", true,
                                  "Cannot open an output file!", true},
                      FailureCase{"ProfileFormatBeforeFolder", "", "film.txt", "film.pro", true,
                                  "Invalid file format!", false},
                      // A header ended by chance ("this ...") and text but no row after it.
                      FailureCase{"ListingWithoutRows", "this is not a listing\nhello world\n",
                                  "film.pid", "film.dat", false, "No row was converted!", false,
                                  " (1 line after the heading, none with the five fields of a "
                                  "peak)"},
                      FailureCase{"ListingOfShortLines", "2-Theta d BG H I\n30.0 2.9\n\n31.0\n",
                                  "film.pid", "film.dat", false, "No row was converted!", false,
                                  " (3 lines after the heading, none with the five fields of a "
                                  "peak)"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The callback passed last runs between the profile converter's two passes; emptying the file at
// that point leaves the second pass with nothing, which is reported as an invalid format while the
// earlier .pro is kept.
TEST(FileConversion, AProfileEmptiedBetweenThePassesIsInvalid) {
  TemporaryFolder folder;
  const std::string input = folder.File("film.txt");
  WriteFile(input, kProfile);
  WriteFile(folder.File("film.pro"), kEarlier);
  RecordingSink sink;
  const auto empty = [&] { WriteFile(input, ""); };
  EXPECT_EQ(ConvertProfileFile(input, kShift, sink, nullptr, empty), 0);
  EXPECT_EQ(sink.messages, (Messages{{input, "Invalid file format!", MessageKind::Error}}));
  EXPECT_EQ(ReadFile(folder.File("film.pro")), kEarlier);
  EXPECT_EQ(folder.Listing(), (std::vector<std::string>{"film.pro", "film.txt"}));
}

// Removing the path after the first pass does not stop the second pass from reading every row, so
// the file stays open across both passes and the output matches an undisturbed run.
TEST(FileConversion, AProfileRemovedBetweenThePassesIsStillReadWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows removes no file while it is open for reading";
#endif
  TemporaryFolder folder;
  const std::string input = folder.File("film.txt");
  WriteFile(input, kProfile);
  RecordingSink sink;
  const auto remove = [&] { std::filesystem::remove(input); };
  EXPECT_EQ(ConvertProfileFile(input, kShift, sink, nullptr, remove), 1);
  EXPECT_EQ(ReadFile(folder.File("film.pro")),
            "2 theta (degree)\tI/I(max)x100\treflec_x\treflec_y\n"
            "20.100000\t25.000000\n21.100000\t100.000000\n");
}

#ifndef _WIN32  // no fork, setuid or file size limit on Windows
// Runs body in a child process and returns its exit status: the child may lower its own
// limits or drop its privileges without touching the test runner.
int RunInChild(const std::function<int()>& body) {
  // The child ends with _exit, so it returns the body's value as its exit status without running
  // the runner's exit handlers or flushing its streams.
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that is killed by a signal yields 100, which no body here returns, so a crash is never
  // mistaken for 0, 1 or 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// With the folder at 0555, no file can be created in it, so the conversion cannot open an output
// and must report that while the earlier film.dat stays as it was.
TEST(FileConversion, AFolderThatCannotBeWrittenKeepsItsOutput) {
  TemporaryFolder folder;
  const std::string input = folder.File("film.pid");
  const std::string output = folder.File("film.dat");
  WriteFile(input, kListing);
  WriteFile(output, kEarlier);
  ::chmod(input.c_str(), 0644);
  ::chmod(output.c_str(), 0644);
  ::chmod(folder.Path().c_str(), 0555);
  // Root writes anywhere, so the conversion runs as an ordinary user then.
  const int status = RunInChild([&] {
    // The group is dropped before the user, because once the user id is unprivileged setgid would
    // no longer be allowed; if either call fails, the child returns 2 and the parent skips the
    // test.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      return 2;
    }
    RecordingSink sink;
    const int result = ConvertListingFile(input, kShift, sink);
    const Messages expected{{output, "Cannot open an output file!", MessageKind::Error}};
    // The child's expectations cannot reach the parent's test result, so they are folded into its
    // exit status: 0 only when both the return value and the messages match.
    return result == 0 && sink.messages == expected ? 0 : 1;
  });
  if (status == 2) {
    GTEST_SKIP() << "cannot run as an ordinary user here";
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(output), kEarlier);
  EXPECT_EQ(folder.Listing(), (std::vector<std::string>{"film.dat", "film.pid"}));
}

// Each output of 5000 rows is far larger than 4096 bytes, so writing it must hit the size limit
// partway through.
TEST(FileConversion, AWriteErrorKeepsTheEarlierOutput) {
  TemporaryFolder folder;
  std::string listing = "2-Theta d BG H I\n";
  std::string profile = "header\n";
  for (int i = 0; i < 5000; ++i) {
    listing += "30.0 2.976 1 1 500\n";
    profile += "20.0 50\n";
  }
  WriteFile(folder.File("film.pid"), listing);
  WriteFile(folder.File("scan.txt"), profile);
  WriteFile(folder.File("film.dat"), kEarlier);
  WriteFile(folder.File("scan.pro"), kEarlier);
  // A file size limit makes every write past 4 KiB fail, as a full disk would.
  const int status = RunInChild([&] {
    // The default action for SIGXFSZ ends the process; ignoring it makes a write past the limit
    // fail with an error the converter can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit are set to 4096 bytes, so the child cannot raise the limit
    // again.
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return 2;
    }
    RecordingSink sink;
    const int listingResult = ConvertInputFile(folder.File("film.pid"), kShift, sink);
    const int profileResult = ConvertInputFile(folder.File("scan.txt"), kShift, sink);
    const Messages expected{
        {folder.File("film.dat"), "Cannot write the output file!", MessageKind::Error},
        {folder.File("scan.pro"), "Cannot write the output file!", MessageKind::Error}};
    return listingResult == 0 && profileResult == 0 && sink.messages == expected ? 0 : 1;
  });
  // Unlike the unprivileged-user test, failing to set the limit counts as a failure here and is
  // not skipped.
  ASSERT_NE(status, 2) << "setrlimit failed";
  EXPECT_EQ(status, 0);
  // The earlier outputs were written by the parent, which has no size limit, and the failed
  // conversions in the child left them untouched.
  EXPECT_EQ(ReadFile(folder.File("film.dat")), kEarlier);
  EXPECT_EQ(ReadFile(folder.File("scan.pro")), kEarlier);
  EXPECT_EQ(folder.Listing(),
            (std::vector<std::string>{"film.dat", "film.pid", "scan.pro", "scan.txt"}));
}
#endif

}  // namespace
}  // namespace pellum
