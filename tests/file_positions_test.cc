// Positions and lengths of channels: 1-based, standing at the next line,
// across many read-aheads, and fatal past 32 bits.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "common/files.h"
#include "tests/support/test_services.h"

namespace {

using FilePositionsTest = ServicesTest;

// The lines end in CR LF, a lone CR and CR LF, so they start at 1, 5 and 8 in a file of 11 bytes.
TEST_F(FilePositionsTest, PositionsStandAtTheNextLine) {
  dir_.Write("in.txt", "ab\r\ncd\rxy\r\n");
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  std::string line;
  std::vector<int32_t> positions;
  while (!common::AtEnd(1)) {
    positions.push_back(common::FilePosition(1));
    common::ReadLine(1, line);
  }
  // At the end the position is one past the last byte, 11 + 1 = 12.
  positions.push_back(common::FilePosition(1));
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 5, 8, 12}));
  EXPECT_EQ(common::FileLength(1), 11);

  common::SetFilePosition(1, 6);  // after the end, the next read starts exactly there
  EXPECT_FALSE(common::AtEnd(1));
  common::ReadLine(1, line);
  EXPECT_EQ(line, "d");
  EXPECT_EQ(common::FilePosition(1), 8);
  common::SetFilePosition(1, 1);
  common::ReadLine(1, line);
  EXPECT_EQ(line, "ab");
}

TEST_F(FilePositionsTest, PositionsAcrossManyReadAheads) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += std::to_string(i) + "\r\n";
  dir_.Write("in.txt", text);
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  std::string line;
  int32_t expected = 1;
  for (int i = 0; i < 30000; ++i) {
    ASSERT_EQ(common::FilePosition(1), expected);
    common::ReadLine(1, line);
    ASSERT_EQ(line, std::to_string(i));
    expected += static_cast<int32_t>(line.size()) + 2;
  }
  EXPECT_TRUE(common::AtEnd(1));
  // rfind counts from 0 and positions from 1, hence the added 1.
  common::SetFilePosition(1, static_cast<int32_t>(text.rfind("29999") + 1));
  common::ReadLine(1, line);
  EXPECT_EQ(line, "29999");
}

TEST_F(FilePositionsTest, PositionsBeyond32BitsAreFatal) {
  const int64_t twoGiB = int64_t{1} << 31;
  // The text starts at offset 2147483648, which is position 2147483649 and already past INT32_MAX,
  // so no seek can name it directly.
  dir_.WriteAt("big.dat", twoGiB, "ab\r\n");
  common::OpenFile("big.dat", 1, common::FileMode::kLineInput);
  common::SetFilePosition(1, INT32_MAX);  // two NUL bytes before "ab", dropped
  std::string line;
  common::ReadLine(1, line);
  EXPECT_EQ(line, "ab");
  // Reading went on past the limit, but the next position, 2147483653, does not fit an int32_t.
  EXPECT_EQ(FatalNumber([] { common::FilePosition(1); }), 63);
  // Channel 1 must be free again after the fatal end, or this open would be refused with 55. The
  // length is 2147483652, also too large.
  common::OpenFile("big.dat", 1, common::FileMode::kBlock);
  EXPECT_EQ(FatalNumber([] { common::FileLength(1); }), 63);
}

}  // namespace
