/*
 * Tests the checks run on calibration readings before a fit. A parameterised table passes each
 * case's texts through ParseDecimal and then RefuseReadings, and compares the refusal with the
 * expected message, or with an empty string when the readings are accepted. Cases on the built-in
 * table first pass their texts through EntryTexts, so its slot count and its length cut apply.
 * Cases on another reference's lines use their texts whole. Two further tests check that
 * EntryTexts starts at "-1" and cuts long texts, and that BuildCalibrationPoints turns parsed
 * values into points.
 */
#include "calib/entry_validation.h"

#include <gtest/gtest.h>

#include <vector>

#include "calib/calibration_points.h"
#include "calib/parse_decimal.h"

namespace pellum {
namespace {

// Expected when any reading is 100 or more. The cases below show it winning over comma, empty,
// garbage and too-few refusals, even when another slot holds "abc".
constexpr const char* kTooLarge = "2 theta value must be below 100.";
// Expected when fewer than two readings remain, or when all remaining readings are equal: 28.4,
// 28.4 and 2.84d1 parse to one value, and 0 and -0 compare equal.
constexpr const char* kTooFew =
    "At least two reflections with different 2 theta values are needed.";

// Slot i takes slots[i]. Slots past the vector keep EntryTexts' starting text, which the
// EntryTexts test shows is "-1", so short vectors read as readings left out.
EntryTexts Entries(std::vector<std::string> slots) {
  EntryTexts texts;
  for (std::size_t i = 0; i < slots.size(); ++i)
    texts.SetSlot(i, slots[i]);
  return texts;
}

// Corundum's first lines, as another reference's lines come to calib/.
const std::vector<CalibrationLine> kCorundum = {
    {"0 1 2", 25.573}, {"1 0 4", 35.15}, {"1 1 0", 37.774}, {"1 0 10", 76.87}};

// One row of the refusal table. A null other selects the built-in table and its six fields.
struct ValidationCase {
  std::vector<std::string> slots;  // the built-in table's missing trailing slots stay "-1"
  const char* refusal;             // nullptr when the readings are valid
  const std::vector<CalibrationLine>* other;  // another reference's lines; none: the table's
};

// Fixture that only carries the ValidationCase parameter and adds no set-up.
class RefuseReadingsTable : public ::testing::TestWithParam<ValidationCase> {};

// The built-in table's readings are the six fields' texts; another reference's are as given.
TEST_P(RefuseReadingsTable, RefusesOrNot) {
  const ValidationCase& c = GetParam();
  // Another reference's texts go in exactly as given. Only the built-in table's texts are rebuilt
  // through EntryTexts, which is why the last two cases differ: the same over-long text is cut to
  // a valid number in a field, but is refused whole for another reference.
  std::vector<std::string> texts = c.slots;
  std::vector<double> values;
  if (c.other == nullptr)
    texts = Entries(c.slots).SlotTexts();
  // Texts and values travel together, so RefuseReadings can quote what was typed in its messages
  // while checking range and count on the numbers.
  for (const std::string& text : texts)
    values.push_back(ParseDecimal(text));
  // The lines supply the hkl in each message, e.g. "reading 3 (3 1 1)" for the built-in table or
  // "reading 4 (1 0 10)" for corundum.
  const std::vector<CalibrationLine> lines = c.other != nullptr ? *c.other : BuiltInTableLines();
  // A null refusal stands for an accepted set, which must produce the empty string.
  EXPECT_EQ(RefuseReadings(lines, texts, values), c.refusal != nullptr ? c.refusal : "");
}

// Reading numbers in the messages are one-based and are followed by their line's hkl.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefuseReadingsTable,
    ::testing::Values(
        // All negative: the user leaves the dialog without calibrating.
        ValidationCase{{}, nullptr, nullptr},
        ValidationCase{{"-1", "-5", "-0.1"}, nullptr, nullptr},
        // Readings in the forms a user types.
        ValidationCase{{"28.45", "47.31"}, nullptr, nullptr},
        ValidationCase{{"2.84d1", " 47.3 ", "-1", "0"}, nullptr, nullptr},
        ValidationCase{{"-0", "47.3"}, nullptr, nullptr},
        ValidationCase{{"28.4", "\t47.3\t"}, nullptr, nullptr},
        ValidationCase{{"99.999999", "28.4"}, nullptr, nullptr},
        // Too large, and its precedence over the other refusals.
        ValidationCase{{"100", "28.4"}, kTooLarge, nullptr},
        ValidationCase{{"150", "200"}, kTooLarge, nullptr},
        ValidationCase{{"150", "abc"}, kTooLarge, nullptr},
        ValidationCase{{"1e400", "28.4"}, kTooLarge, nullptr},
        ValidationCase{{"150"}, kTooLarge, nullptr},
        ValidationCase{{"100abc", "28.4"}, kTooLarge, nullptr},
        // Anything but one number in a slot.
        ValidationCase{{"28,44", "47.3"},
                       "2 theta value must be a number: reading 1 (1 1 1), \"28,44\", has a "
                       "decimal comma: use a point.",
                       nullptr},
        ValidationCase{
            {"", "47.3"}, "2 theta value must be a number: reading 1 (1 1 1) is empty.", nullptr},
        ValidationCase{{"abc", "47.3"},
                       "2 theta value must be a number: reading 1 (1 1 1), "
                       "\"abc\", is not a number.",
                       nullptr},
        ValidationCase{{"28.4x", "47.3"},
                       "2 theta value must be a number: reading 1 (1 1 1), "
                       "\"28.4x\", is not a number.",
                       nullptr},
        ValidationCase{{"28.4 47.3", "56"},
                       "2 theta value must be a number: reading 1 (1 1 1), "
                       "\"28.4 47.3\", is not a number.",
                       nullptr},
        ValidationCase{
            {"  ", "47"}, "2 theta value must be a number: reading 1 (1 1 1) is empty.", nullptr},
        ValidationCase{{"inf", "47.3"},
                       "2 theta value must be a number: reading 1 (1 1 1), "
                       "\"inf\", is not a number.",
                       nullptr},
        // What was typed is shown as it is, but for control characters, which are escaped.
        ValidationCase{{"28.4\xC2\xB0", "47.3"},
                       "2 theta value must be a number: reading 1 (1 1 1), "
                       "\"28.4\xC2\xB0\", is not a number.",
                       nullptr},
        ValidationCase{{"28\x1b[2J\xC2\x9B\xFF", "47.3"},
                       "2 theta value must be a number: reading 1 (1 1 1), "
                       "\"28\\x1b[2J\\xc2\\x9b\\xff\", is not a number.",
                       nullptr},
        ValidationCase{{"0x1C", "47.3"},
                       "2 theta value must be a number: reading 1 (1 1 1), "
                       "\"0x1C\", is not a number.",
                       nullptr},
        ValidationCase{{"28.4", "47.3", "", "", "", "x"},
                       "2 theta value must be a number: reading 3 (3 1 1) is empty.",
                       nullptr},
        ValidationCase{{"28.4", "47.3", "56.1", "69,1"},
                       "2 theta value must be a number: reading 4 (4 0 0), \"69,1\", has a "
                       "decimal comma: use a point.",
                       nullptr},
        // Not a number wins over too few readings.
        ValidationCase{{"28.4", "zz"},
                       "2 theta value must be a number: reading 2 (2 2 0), "
                       "\"zz\", is not a number.",
                       nullptr},
        // A fit needs two different abscissas.
        ValidationCase{{"28.4"}, kTooFew, nullptr},
        ValidationCase{{"-1", "-1", "-1", "-1", "-1", "88"}, kTooFew, nullptr},
        ValidationCase{{"28.4", "28.4", "2.84d1"}, kTooFew, nullptr},
        ValidationCase{{"0", "-0"}, kTooFew, nullptr},
        // Another reference: its lines name the reading, and its readings are as many as given.
        ValidationCase{{"25.58", "35.16"}, nullptr, &kCorundum},
        ValidationCase{{"25.58", "-1", "-1", "76.9"}, nullptr, &kCorundum},
        ValidationCase{{"25.58", "35.16", "37.8", "7 6.9"},
                       "2 theta value must be a number: reading 4 (1 0 10), \"7 6.9\", is not a "
                       "number.",
                       &kCorundum},
        ValidationCase{{"25.58", "35.16", "101"}, kTooLarge, &kCorundum},
        ValidationCase{{"25.58", "25.58"}, kTooFew, &kCorundum},
        // A field cuts what is typed; another reference's reading is taken whole.
        ValidationCase{{"28.400000000000000abc", "47.3"}, nullptr, nullptr},
        ValidationCase{{"25.500000000000000abc", "35.16"},
                       "2 theta value must be a number: reading 1 (0 1 2), "
                       "\"25.500000000000000abc\", is not a number.",
                       &kCorundum}));

// Every slot starts at "-1". A 25-character text keeps only its first 18 characters, and
// ParseEntries reads exactly that cut text.
TEST(EntryTexts, StartAtMinusOneAndKeepEighteenCharacters) {
  EntryTexts texts;
  for (std::size_t i = 0; i < EntryTexts::kSlotCount; ++i)
    EXPECT_EQ(texts.Slot(i), "-1");
  texts.SetSlot(2, "28.123456789012345678901");  // 25 characters
  EXPECT_EQ(texts.Slot(2), "28.123456789012345");
  EXPECT_EQ(ParseEntries(texts)[2], 28.123456789012345);
}

// Only non-negative values become points, in table order, with the line's actual 2 theta as y and
// sigma 0.0001. The third case shows 0.0 and -0.0 kept but -1e-300 dropped.
TEST(BuildCalibrationPoints, KeepsNonNegativeEntriesInTableOrder) {
  struct Case {
    ParsedEntries values;
    std::vector<CalibrationPoint> points;
    std::vector<std::string> hkls;
  };
  const Case cases[] = {
      {{-1, -1, -1, -1, -1, -1}, {}, {}},
      {{-1, 47.3, -1, 69.1, -1, -1},
       {{47.3, 47.303, 0.0001}, {69.1, 69.13, 0.0001}},
       {"2 2 0", "4 0 0"}},
      {{0.0, -0.0, -1e-300, -1, -1, 88.0},
       {{0.0, 28.442, 0.0001}, {-0.0, 47.303, 0.0001}, {88.0, 88.03, 0.0001}},
       {"1 1 1", "2 2 0", "4 2 2"}},
      {{28.45, 47.31, 56.13, 69.14, 76.39, 88.04},
       {{28.45, 28.442, 1e-4},
        {47.31, 47.303, 1e-4},
        {56.13, 56.122, 1e-4},
        {69.14, 69.13, 1e-4},
        {76.39, 76.376, 1e-4},
        {88.04, 88.03, 1e-4}},
       {"1 1 1", "2 2 0", "3 1 1", "4 0 0", "3 3 1", "4 2 2"}},
  };
  for (const Case& c : cases) {
    // The outputs start non-empty so the test can see that they are replaced, not appended to.
    std::vector<CalibrationPoint> points{{1, 2, 3}};  // replaced wholesale
    std::vector<std::string> hkls{"9 9 9"};
    // The return value must equal the number of points kept.
    EXPECT_EQ(BuildCalibrationPoints(BuiltInTableLines(), c.values, points, hkls),
              static_cast<int>(c.points.size()));
    EXPECT_EQ(hkls, c.hkls);
    ASSERT_EQ(points.size(), c.points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].x, c.points[i].x);
      EXPECT_EQ(points[i].y, c.points[i].y);
      // Sigma is compared with the constant itself, not with each case's third field.
      EXPECT_EQ(points[i].sigma, 0.0001);
    }
  }
}

}  // namespace
}  // namespace pellum
