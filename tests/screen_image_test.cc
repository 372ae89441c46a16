// Where the screen's rows land on a terminal or console window of another
// size than the screen.
#include "platform/screen_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_image.h"

namespace {

using platform::ScreenImage;

// The bytes of one row, trailing blanks removed.
std::string RowText(const ScreenImage& image, int row) {
  std::string text;
  for (int c = 0; c < image.columns; ++c)
    text += static_cast<char>(image.cells[(static_cast<size_t>(row) * image.columns + c) * 2]);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A narrower terminal than the screen: rows wrap as the terminal reflows
// them, the rows that go on from the row above are marked so, and the
// terminal's rows around them keep what they showed.
TEST(LayRowsTest, WrapsLongRowsAtTheTerminalsWidth) {
  ScreenImage screen = BlankImage(12, 4, 2, 2);
  Put(screen, 0, 0, "top");
  Put(screen, 1, 0, "abcdefghijkl");
  Put(screen, 2, 0, "xy");
  EXPECT_EQ(platform::RowHeight(screen, 1, 5), 3);
  EXPECT_EQ(platform::RowHeight(screen, 2, 5), 1);
  ScreenImage base = BlankImage(5, 7);
  for (int r = 0; r < 7; ++r) Put(base, r, 0, "?????");
  ScreenImage laid = platform::LayRows(screen, 1, 1, base);
  EXPECT_EQ(laid.cursorRow, 4);
  EXPECT_EQ(laid.cursorColumn, 2);
  const char* rows[] = {"?????", "abcde", "fghij", "kl", "xy", "?????", "?????"};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(RowText(laid, r), rows[r]) << r;
  EXPECT_EQ(laid.continued, (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 0}));
}

}  // namespace
