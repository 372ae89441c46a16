// From screen images to console writes: only what changed, a window scroll
// for a scroll of the console's rows, rows of unknown contents whole.
#include "platform/windows/console_draw.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ConsoleDraw;
using platform::MakeBlankImage;
using platform::PlanConsoleDraw;
using platform::ScreenImage;

void Put(ScreenImage& image, int row, int column, const std::string& text, uint8_t attribute = 7) {
  for (size_t i = 0; i < text.size(); ++i) {
    size_t at = (static_cast<size_t>(row) * image.columns + column + i) * 2;
    image.cells[at] = static_cast<uint8_t>(text[i]);
    image.cells[at + 1] = attribute;
  }
}

// Row, first column and glyphs of each run, for comparing whole draws.
std::wstring Describe(const ConsoleDraw& draw) {
  std::wstring text;
  for (const auto& run : draw.runs) {
    text += std::to_wstring(run.row) + L"," + std::to_wstring(run.column) + L":";
    for (const auto& cell : run.cells) text += cell.glyph;
    text += L";";
  }
  return text;
}

TEST(PlanConsoleDrawTest, WritesEachRowsChangedSpanWithGlyphsAndAttributes) {
  ScreenImage shown = MakeBlankImage(80, 25);
  ScreenImage now = shown;
  Put(now, 22, 15, " 12");
  Put(now, 23, 0, "\xC9\xCD\xBB", 0x1E);  // a frame corner in yellow on blue
  Put(now, 23, 10, "\x01");
  now.cursorRow = 23;
  now.cursorColumn = 14;
  ConsoleDraw draw = PlanConsoleDraw(shown, now, 0);
  EXPECT_EQ(Describe(draw), L"22,16:12;23,0:\x2554\x2550\x2557       \x263A;");
  EXPECT_EQ(draw.runs[1].cells[0].attribute, 0x1E);
  EXPECT_EQ(draw.runs[1].cells[3].attribute, 7);
  EXPECT_EQ(draw.scrollLines, 0);
  EXPECT_EQ(draw.cursorRow, 23);
  EXPECT_EQ(draw.cursorColumn, 14);
  EXPECT_TRUE(PlanConsoleDraw(now, now, 0).runs.empty());
}

// The console's rows are every row but the bottom one: their scroll is the
// window's, after which only the new line and the bottom row are written.
TEST(PlanConsoleDrawTest, ReplaysAScrollOfTheConsoleRowsAsAWindowScroll) {
  ScreenImage shown = MakeBlankImage(40, 6);
  for (int row = 0; row < 5; ++row) Put(shown, row, 0, "line " + std::to_string(row));
  ScreenImage now = shown;
  platform::ScrollRows(now, 1, 0, 4);
  Put(now, 4, 0, "next");
  EXPECT_EQ(platform::WindowScrollLines(1, 0, 4, 6), 1);
  ConsoleDraw draw = PlanConsoleDraw(shown, now, platform::WindowScrollLines(1, 0, 4, 6));
  EXPECT_EQ(draw.scrollLines, 1);
  ASSERT_EQ(draw.runs.size(), 2u);
  EXPECT_EQ(draw.runs[0].row, 4);
  EXPECT_EQ(draw.runs[0].column, 0);
  EXPECT_EQ(draw.runs[0].cells.size(), 4u);  // "next" over the old bottom row's blanks
  EXPECT_EQ(draw.runs[1].row, 5);
  EXPECT_EQ(draw.runs[1].cells.size(), 40u);  // came in with the scroll: unknown

  // A scroll of other rows is no scroll of the window: the cells are drawn.
  EXPECT_EQ(platform::WindowScrollLines(1, 1, 4, 6), 0);
  EXPECT_EQ(platform::WindowScrollLines(1, 0, 3, 6), 0);
  EXPECT_EQ(platform::WindowScrollLines(-1, 0, 4, 6), 0);
  ConsoleDraw cells = PlanConsoleDraw(shown, now, 0);
  EXPECT_EQ(cells.scrollLines, 0);
  EXPECT_EQ(cells.runs.size(), 5u);
}

TEST(PlanConsoleDrawTest, UnknownRowsAndAnotherSizeAreWrittenWhole) {
  ScreenImage image = MakeBlankImage(30, 8);
  Put(image, 3, 2, "text");
  ConsoleDraw draw = PlanConsoleDraw(image, image, 0, 3, 4);
  ASSERT_EQ(draw.runs.size(), 2u);
  EXPECT_EQ(draw.runs[0].row, 3);
  EXPECT_EQ(draw.runs[1].row, 4);
  EXPECT_EQ(draw.runs[1].cells.size(), 30u);
  EXPECT_EQ(PlanConsoleDraw(MakeBlankImage(80, 25), image, 0).runs.size(), 8u);
}

}  // namespace
