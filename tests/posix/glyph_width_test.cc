// A POSIX terminal, tmux included, counts a glyph's columns as the C
// library's wcwidth does: a wide glyph would shift the rest of its row.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string_view>

#include "platform/code_page.h"

namespace {

TEST(Cp437GlyphTest, EveryGlyphIsOneColumnWide) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  if (utf8 == locale_t(0)) GTEST_SKIP() << "no C.UTF-8 locale";
  locale_t before = uselocale(utf8);
  for (int b = 0; b < 256; ++b) {
    std::string_view glyph = platform::Cp437Glyph(static_cast<uint8_t>(b));
    wchar_t wide = 0;
    std::mbstate_t state{};
    ASSERT_EQ(std::mbrtowc(&wide, glyph.data(), glyph.size(), &state), glyph.size()) << b;
    EXPECT_EQ(wcwidth(wide), 1) << "glyph of " << b << " would shift the rest of its row";
  }
  uselocale(before);
  freelocale(utf8);
}

}  // namespace
