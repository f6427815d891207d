/*
 * Tests how names are made for converted output. MakeBaseName keeps a path up to the first dot
 * after its last separator, writing nothing and reporting one error when that name has no dot or
 * holds a line end. MakeOutputPath appends an extension to such a base. ConvertInputFile returns 0
 * without a message for the listed names.
 */
#include "convert/output_naming.h"

#include <gtest/gtest.h>

#include "convert/input_dispatch.h"
#include "tests/convert/convert_test_support.h"

namespace pellum {
namespace {

using testing::RecordedMessage;
using testing::RecordingSink;

struct NamingCase {
  std::string path;
  std::string baseName;  // empty: refused
};

class BaseNames : public ::testing::TestWithParam<NamingCase> {};

TEST_P(BaseNames, AreCutAtTheFirstDotOfTheFileName) {
  RecordingSink sink;
  // Seeded with a sentinel so a refused path can be shown to leave the output unchanged.
  std::string baseName = "untouched";
  const int result = MakeBaseName(GetParam().path, baseName, sink);
  // An empty expected name marks a refusal: result 0, the sentinel kept, and exactly one error
  // carrying the path.
  if (GetParam().baseName.empty()) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(baseName, "untouched");
    EXPECT_EQ(sink.messages,
              (std::vector<RecordedMessage>{
                  {GetParam().path, "Invalid input file name", MessageKind::Error}}));
  } else {
    EXPECT_EQ(result, 1);
    EXPECT_EQ(baseName, GetParam().baseName);
    EXPECT_TRUE(sink.messages.empty());
  }
}

// Dots in folder names are passed over. "/data/run.2/film.old.txt" gives "/data/run.2/film"
// because only the file name's first dot counts. "/data/.pid" gives "/data/", with an empty stem,
// and is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Naming, BaseNames,
    ::testing::Values(NamingCase{"film.pid", "film"}, NamingCase{"film.old.pid", "film"},
                      NamingCase{"/data/run.2/film.pid", "/data/run.2/film"},
                      NamingCase{"/data/run.2/film.old.txt", "/data/run.2/film"},
                      NamingCase{"./film.pid", "./film"}, NamingCase{"/data/.pid", "/data/"},
                      NamingCase{"/data/run.2/film", ""}, NamingCase{"film", ""},
                      NamingCase{"", ""}, NamingCase{"/data/run.2/", ""},
                      // A line end in a path would split the listing's first line in two.
                      NamingCase{"/data/a\nb/film.pid", ""}, NamingCase{"film\r.pid", ""}));

// A backslash separates folders on Windows; elsewhere it is a character of the name.
const NamingCase kSeparatorCases[] = {
#ifdef _WIN32
    {"C:\\data\\run.2\\film.pid", "C:\\data\\run.2\\film"},
    {"C:/data\\run.2/film.old.pid", "C:/data\\run.2/film"},
    {"C:\\data\\run.2\\film", ""},
    {"run.2\\", ""},
#else
    {"/data/run.2\\film.pid", "/data/run"},
    {"C:\\data\\run.2\\film", "C:\\data\\run"},
    {"run.2\\", "run"},
#endif
};
// The platform's separator cases run through the same test, so they follow the same refusal rule.
INSTANTIATE_TEST_SUITE_P(Separators, BaseNames, ::testing::ValuesIn(kSeparatorCases));

TEST(OutputPath, AppendsTheExtension) {
  EXPECT_EQ(MakeOutputPath("/data/run.2/film", ".dat"), "/data/run.2/film.dat");
  EXPECT_EQ(MakeOutputPath("film", ".pro"), "film.pro");
  const std::string longBase(5000, 'd');
  // 5000 characters plus ".dat" make 5004, so a long base is kept whole.
  EXPECT_EQ(MakeOutputPath(longBase, ".dat").size(), 5004u);
}

TEST(Dispatch, RefusesOtherExtensionsSilently) {
  RecordingSink sink;
  const CalibrationCoefficients identity{0.0, 0.0, 1.0, 0.0};
  for (const char* path : {"film.dat", "film.pi", "pid", "", "film.pidx", "film.tx", "film.pro"}) {
    EXPECT_EQ(ConvertInputFile(path, identity, sink), 0) << path;
  }
  // Checked once after the loop, so no name in the list left any message.
  EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
}  // namespace pellum
