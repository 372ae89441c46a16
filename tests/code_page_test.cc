// What each byte of the text screen looks like on a terminal or console:
// its code page 437 glyph, or the 7-bit stand-in.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "converter/fold.h"
#include "tests/support/test_utf8.h"

namespace {

using platform::Cp437Glyph;

TEST(Cp437GlyphTest, KnownGlyphs) {
  struct Case {
    uint8_t byte;
    const char* glyph;
  } cases[] = {
      {0x00, " "},      {0x01, "\u263A"}, {0x0D, "\u266A"}, {0x1B, "\u2190"}, {0x41, "A"},
      {0x7E, "~"},      {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x9E, "\u20A7"}, {0xB0, "\u2591"},
      {0xC9, "\u2554"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437GlyphTest, EveryByteIsOneVisibleCodePointOfItsOwn) {
  std::set<std::string_view> seen;
  for (int b = 0; b < 256; ++b) {
    std::string_view glyph = Cp437Glyph(static_cast<uint8_t>(b));
    uint32_t codePoint = 0;
    ASSERT_EQ(DecodeUtf8(glyph, 0, codePoint), glyph.size()) << b;
    EXPECT_FALSE(codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) << b;
    // Only 00h shares its glyph (a blank) with another byte.
    if (b != 0x20) {
      EXPECT_TRUE(seen.insert(glyph).second) << "duplicate glyph for " << b;
    }
  }
}

// A terminal of another character set gets one printable 7-bit character per
// byte, the fold's shape wherever the fold has one.
TEST(Cp437StandInTest, SevenBitAndShapedAsTheFold) {
  for (int b = 0; b < 256; ++b) {
    std::string_view standIn = platform::Cp437StandIn(static_cast<uint8_t>(b));
    ASSERT_EQ(standIn.size(), 1u) << b;
    EXPECT_GE(standIn[0], 0x20) << b;
    EXPECT_LT(standIn[0], 0x7F) << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(standIn[0], static_cast<char>(b));
    }
    char folded = static_cast<char>(b);
    converter::FoldHighBytes(&folded, 1);
    // Box drawing and blocks (B0h to DFh) take the fold's character; so does
    // every byte the fold draws as something other than its "+".
    if ((b >= 0xB0 && b <= 0xDF) || (b >= 0x80 && folded != '+')) {
      EXPECT_EQ(standIn[0], folded) << b;
    }
  }
  EXPECT_EQ(platform::Cp437StandIn(0x82), "e");
  EXPECT_EQ(platform::Cp437StandIn(0xFE), "#");
}

}  // namespace
