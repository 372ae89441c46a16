/*
 * Checks how a command tail is split into a file name and a part count, using tables of tails and
 * expected results. The first test sends raw tails through CommandTailFrom and then ParseTail, and
 * expects upper-case names; the second hands ParseTail finished tails and varies only the count.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/typed_tail.h"
#include "splitter/command_line.h"

namespace {

// Neither a valid count nor the default 2, so finding it after the call proves that a blank tail
// leaves the count unset.
constexpr int16_t kUntouched = -99;

TEST(SegmitCommandLineTest, SplitsNameFromCount) {
  struct Case {
    const char* rawTail;
    const char* fileName;
    int16_t parts;
  } cases[] = {
      {"", "", kUntouched},
      {"    ", "", kUntouched},
      {"notes.txt", "NOTES.TXT", 2},
      {"5.txt", "5.TXT", 2},
      {"  notes.txt  3 ", "NOTES.TXT", 3},
      {"notes.txt   3", "NOTES.TXT", 3},
      {"notes.txt ", "NOTES.TXT", 2},
      {"c:\\old.dir\\notes.txt 4", "C:\\OLD.DIR\\NOTES.TXT", 4},
      // A tab does not separate: the whole tail is the name.
      {"notes.txt\t3", "NOTES.TXT\t3", 2},
      {"notes.txt\t3 5", "NOTES.TXT\t3", 5},
  };
  for (const Case& c : cases) {
    // A blank tail must clear this old name, not keep it.
    std::string fileName = "stale";
    int16_t parts = kUntouched;
    splitter::ParseTail(common::CommandTailFrom(c.rawTail), fileName, parts);
    EXPECT_EQ(fileName, c.fileName) << "tail [" << c.rawTail << "]";
    EXPECT_EQ(parts, c.parts) << "tail [" << c.rawTail << "]";
  }
}

TEST(SegmitCommandLineTest, CountsOutsideOneToSixteenGiveTwo) {
  struct Case {
    const char* countText;
    // Fractions are cut before the range check: 16.5 passes as 16, while 0.6 becomes 0 and so
    // gives 2.
    int16_t parts;
  } cases[] = {
      {"1", 1},
      {"16", 16},
      {"+7", 7},
      {"2.5", 2},
      {"3.7", 3},
      {"16.5", 16},
      {"12abc", 12},
      {"17", 2},
      {"0", 2},
      {"0.6", 2},
      {"-3", 2},
      {"-", 2},
      {"- 3", 2},
      {"abc", 2},
      {"", 2},
      {"65539", 2},       // would wrap to 3 in 16 bits
      {"4294967299", 2},  // would wrap to 3 in 32 bits
      {"99999999999999999999", 2},
  };
  for (const Case& c : cases) {
    std::string fileName;
    int16_t parts = kUntouched;
    splitter::ParseTail(std::string("NOTES.TXT ") + c.countText, fileName, parts);
    EXPECT_EQ(fileName, "NOTES.TXT");
    EXPECT_EQ(parts, c.parts) << "count [" << c.countText << "]";
  }
}

}  // namespace
