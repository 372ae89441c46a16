#include <gtest/gtest.h>

#include <string>

#include "converter/fold.h"
#include "tests/fold_rules.h"

namespace {

std::string Bytes(std::initializer_list<unsigned> values) {
  std::string text;
  for (unsigned v : values) text += static_cast<char>(v);
  return text;
}

TEST(FoldHighChars, EveryByteValueFollowsTheOrderedRules) {
  std::string all;
  for (unsigned byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  converter::FoldHighChars(all);
  ASSERT_EQ(all.size(), 256u);
  for (unsigned byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(all[byte], FoldByRules(byte)) << "byte " << std::hex << byte;
  }
}

TEST(FoldHighChars, ShapesOfFramesAndBlocks) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {Bytes({0xC9, 0xCD, 0xCD, 0xBB}), "+==+"},  // double-line top edge
      {Bytes({0xBA, 0x20, 0xBA}), "| |"},         // double-line sides
      {Bytes({0xC0, 0xC4, 0xD9}), "+-+"},         // single-line bottom edge
      {Bytes({0xDF, 0xDC}), "+|"},                // upper half block, lower half block
      {Bytes({0xFE, 0xFF}), "++"},                // small square, no-break space
      {Bytes({0x1A, 0x0C, 0x09, 0x00, 0x7F}), Bytes({0x1A, 0x0C, 0x09, 0x00, 0x7F})},
      {"Plain 7-bit text ~ stays.", "Plain 7-bit text ~ stays."},
      // High bytes first and last in an 8-byte stretch, 7-bit ones between,
      // and one in a short tail.
      {"\xDB"
       "abcdef\xDC"
       "12345678"
       "xy\xC4",
       "|abcdef|12345678xy-"},
      {"", ""},
  };
  for (auto& c : cases) {
    std::string line = c.in;
    converter::FoldHighChars(line);
    EXPECT_EQ(line, c.out);
  }
}

TEST(FoldHighChars, ChangesTheLineWhereItLies) {
  std::string line = "caf" + Bytes({0x82}) + std::string(100, '\xCD');
  line.reserve(400);
  const char* storage = line.data();
  const size_t capacity = line.capacity();
  converter::FoldHighChars(line);
  EXPECT_EQ(line, "caf+" + std::string(100, '='));
  EXPECT_EQ(line.data(), storage);
  EXPECT_EQ(line.capacity(), capacity);
}

}  // namespace
