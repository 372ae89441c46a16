// The VT renderer: the bytes that turn what a terminal shows into the new
// screen image, played on a VT model that fails on anything unexpected.
#include "platform/posix/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>

#include "platform/code_page.h"
#include "tests/support/posix/vt_screen.h"
#include "tests/support/test_image.h"

namespace {

using platform::Cp437Glyph;
using platform::RenderScreen;
using platform::ScreenImage;

TEST(RenderScreenTest, SendsOnlyChangedCellsAndMovesOnlyWhenNeeded) {
  ScreenImage shown = BlankImage(10, 4, 3, 0);
  EXPECT_EQ(RenderScreen(shown, shown, 0, 0), "");

  ScreenImage cursorOnly = shown;
  cursorOnly.cursorRow = 1;
  cursorOnly.cursorColumn = 4;
  EXPECT_EQ(RenderScreen(shown, cursorOnly, 0, 0), "\x1b[2;5H");

  // A run is one move and its glyphs; a gap in a row is stepped over.
  ScreenImage now = shown;
  Put(now, 1, 2, "AB");
  Put(now, 1, 7, "C");
  Put(now, 2, 0, "D");
  EXPECT_EQ(RenderScreen(shown, now, 0, 0), "\x1b[2;3HAB\x1b[3CC\x1b[3;1HD\x1b[4;1H");

  // One blank between changes goes out as a blank, so that a log of the
  // session reads as text; two are stepped over.
  ScreenImage words = shown;
  Put(words, 0, 0, "a b  c");
  EXPECT_EQ(RenderScreen(shown, words, 0, 0), "\x1b[1;1Ha b\x1b[2Cc\x1b[4;1H");

  // A cell written back to what the terminal shows is not sent.
  ScreenImage written = BlankImage(10, 4, 3, 0);
  Put(written, 0, 0, "xy");
  ScreenImage rewritten = written;
  Put(rewritten, 0, 0, "xz");
  EXPECT_EQ(RenderScreen(written, rewritten, 0, 0), "\x1b[1;2Hz\x1b[4;1H");
}

TEST(RenderScreenTest, ColoursAreSentOnlyWhenTheyChange) {
  ScreenImage shown = BlankImage(10, 4, 3, 0);
  ScreenImage now = shown;
  Put(now, 0, 0, "XX", 0x1F);
  Put(now, 0, 2, "Y", 0x07);
  Put(now, 0, 3, "ZZ", 0x4E);
  EXPECT_EQ(RenderScreen(shown, now, 0, 0),
            "\x1b[1;1H\x1b[0;97;44mXX\x1b[0mY\x1b[0;93;41mZZ\x1b[0m\x1b[4;1H");
}

TEST(RenderScreenTest, AttributesTakeTheNearestAnsiColours) {
  struct Case {
    uint8_t attribute;
    const char* sgr;
  } cases[] = {
      {0x01, "0;34;40"},    // blue: PC 1 is ANSI 4
      {0x04, "0;31;40"},    // red: PC 4 is ANSI 1
      {0x03, "0;36;40"},    // cyan
      {0x06, "0;33;40"},    // brown
      {0x0E, "0;93;40"},    // yellow, the bright brown
      {0x09, "0;94;40"},    // light blue
      {0x70, "0;30;47"},    // reverse
      {0x17, "0;37;44"},    // grey on blue
      {0x00, "0;30;40"},    // hidden
      {0x8F, "0;97;40;5"},  // blinking white
  };
  for (const Case& c : cases) {
    ScreenImage shown = BlankImage(4, 2, 1, 0);
    ScreenImage now = shown;
    Put(now, 0, 0, "x", c.attribute);
    EXPECT_EQ(RenderScreen(shown, now, 0, 0),
              std::string("\x1b[1;1H\x1b[") + c.sgr + "mx\x1b[0m\x1b[2;1H")
        << int(c.attribute);
  }
}

TEST(RenderScreenTest, ScrollIsReplayedInTheRegionNotRedrawn) {
  ScreenImage shown = BlankImage(10, 5, 3, 3);
  ScreenImage now = shown;
  const char* rows[] = {"r0", "r1", "r2", "r3"};
  for (int r = 0; r < 4; ++r) Put(shown, r, 0, rows[r]);
  Put(shown, 4, 0, "bot");
  for (int r = 0; r < 3; ++r) Put(now, r, 0, rows[r + 1]);
  Put(now, 3, 0, "new");
  Put(now, 4, 0, "bot");
  EXPECT_EQ(RenderScreen(shown, now, 1, 3),
            "\x1b[1;4r\x1b[4;1H\x1b"
            "D\x1b[r\x1b[4;1Hnew");

  // More lines than the region holds: the region ends up blank, no more.
  VtScreen terminal(shown);
  ScreenImage cleared = BlankImage(10, 5, 0, 0);
  Put(cleared, 4, 0, "bot");
  terminal.Play(RenderScreen(shown, cleared, 500, 3));
  terminal.ExpectShows(cleared);
  EXPECT_EQ(terminal.lineScrolls, 4);
  EXPECT_EQ(terminal.cellsWritten, 0);
}

TEST(RenderScreenTest, CellsTheProgramNeverChangedKeepWhatTheTerminalShowed) {
  VtScreen terminal(8, 4, "?");
  ScreenImage shown = BlankImage(8, 4, 3, 0);
  ScreenImage now = shown;
  Put(now, 1, 2, "hi");
  terminal.Play(RenderScreen(shown, now, 0, 0));
  EXPECT_EQ(terminal.Text(0), "????????");
  EXPECT_EQ(terminal.Text(1), "??hi????");
  EXPECT_EQ(terminal.Text(3), "????????");

  // A scroll moves the unknown content with it and brings in blank rows.
  ScreenImage scrolled = BlankImage(8, 4, 2, 0);
  Put(scrolled, 0, 2, "hi");
  terminal.Play(RenderScreen(now, scrolled, 1, 2));
  EXPECT_EQ(terminal.Text(0), "??hi????");
  EXPECT_EQ(terminal.Text(1), "????????");
  EXPECT_EQ(terminal.Text(2), "");
  EXPECT_EQ(terminal.Text(3), "????????") << "the bottom row is outside the region";
}

TEST(RenderScreenTest, ScreenFullOfControlBytesSendsNoControlByte) {
  ScreenImage shown = BlankImage(16, 4, 3, 0);
  ScreenImage now = shown;
  for (int i = 0; i < 64; ++i) {
    uint8_t byte = i < 32 ? i : i == 32 ? 0x7F : static_cast<uint8_t>(i - 33);
    Put(now, i / 16, i % 16, std::string(1, static_cast<char>(byte)), i % 3 ? 0x07 : 0x1E);
  }
  std::string out = RenderScreen(shown, now, 0, 0);
  // Outside our own sequences (ESC [ ... letter, ESC D) no byte is below 20h.
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') {
      EXPECT_GE(static_cast<uint8_t>(out[i]), 0x20) << "at byte " << i;
      continue;
    }
    ASSERT_LT(i + 1, out.size());
    if (out[i + 1] == 'D') {
      ++i;
      continue;
    }
    ASSERT_EQ(out[i + 1], '[') << "at byte " << i;
    size_t end = out.find_first_not_of("0123456789;?", i + 2);
    ASSERT_NE(end, std::string::npos);
    ASSERT_TRUE(isalpha(static_cast<unsigned char>(out[end]))) << "at byte " << end;
    i = end;
  }
  VtScreen terminal(shown);
  terminal.Play(out);
  terminal.ExpectShows(now);
  EXPECT_EQ(terminal.Text(1).substr(0, 3), "\u25BA") << "10h is drawn as its arrow";
}

// Random screens, edits and scrolls: whatever the terminal showed before, the
// output makes it show the new image and writes each changed cell once.
TEST(RenderScreenTest, TurnsAnyShownImageIntoTheNewOne) {
  std::mt19937 random(20240611);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const uint8_t bytes[] = {' ', ' ', ' ', 'a', 'Z', 0x00, 0x07, 0x0A, 0x1B, 0x7F, 0xB0, 0xFE};
  const uint8_t attributes[] = {0x07, 0x07, 0x07, 0x1F, 0x4E, 0x70, 0x8F};
  for (int round = 0; round < 300; ++round) {
    int columns = 1 + pick(12), rows = 2 + pick(6);
    ScreenImage shown = BlankImage(columns, rows, pick(rows), pick(columns));
    for (size_t i = 0; i < shown.cells.size(); i += 2) {
      shown.cells[i] = bytes[pick(sizeof bytes)];
      shown.cells[i + 1] = attributes[pick(sizeof attributes)];
    }
    VtScreen terminal(shown);
    for (int step = 0; step < 4; ++step) {
      const int scrollChoices[] = {0, 0, 1, 2, rows + 3, -1};
      int scrolled = scrollChoices[pick(6)];
      int bottom = pick(rows);
      ScreenImage base = shown;
      bool replay = scrolled > 0 && bottom >= 1;
      if (scrolled > 0) {
        for (int n = 0; n < std::min(scrolled, bottom + 1); ++n) {
          for (int r = 0; r < bottom; ++r)
            for (int c = 0; c < columns; ++c)
              for (int k = 0; k < 2; ++k)
                base.cells[(r * columns + c) * 2 + k] = base.cells[((r + 1) * columns + c) * 2 + k];
          Put(base, bottom, 0, std::string(columns, ' '));
        }
      }
      ScreenImage now = base;
      for (int edits = pick(8); edits > 0; --edits)
        Put(now, pick(rows), pick(columns), std::string(1, char(bytes[pick(sizeof bytes)])),
            attributes[pick(sizeof attributes)]);
      now.cursorRow = pick(rows);
      now.cursorColumn = pick(columns);
      if (!replay) base = shown;  // then the cells are compared as they are

      int changed = 0;
      for (size_t i = 0; i < now.cells.size(); i += 2)
        changed += Cp437Glyph(now.cells[i]) != Cp437Glyph(base.cells[i]) ||
                   now.cells[i + 1] != base.cells[i + 1];
      int scrollsBefore = terminal.lineScrolls;
      int writtenBefore = terminal.cellsWritten - terminal.blanksRewritten;
      std::string out = RenderScreen(shown, now, scrolled, bottom);
      terminal.Play(out);
      SCOPED_TRACE(testing::Message() << "round " << round << " step " << step << " output "
                                      << testing::PrintToString(out));
      terminal.ExpectShows(now);
      if (HasFatalFailure()) return;
      EXPECT_EQ(terminal.cellsWritten - terminal.blanksRewritten - writtenBefore, changed);
      EXPECT_EQ(terminal.lineScrolls - scrollsBefore, replay ? std::min(scrolled, bottom + 1) : 0);
      shown = now;
    }
  }
}

TEST(RenderScreenTest, ScreenOfAnotherSizeIsDrawnAsNew) {
  ScreenImage shown = BlankImage(5, 3, 2, 0);
  ScreenImage now = BlankImage(6, 3, 2, 0);
  Put(now, 0, 5, "e");
  VtScreen terminal(now.columns, now.rows, " ");
  terminal.Play(RenderScreen(shown, now, 2, 1));
  EXPECT_EQ(terminal.Text(0), "     e");
  EXPECT_EQ(terminal.cellsWritten, 1);
}

// Rows laid out on a narrower terminal (rows 2 and 3 go on from the row
// above): a redraw replaces whatever the terminal showed there and lets the
// terminal wrap the continued rows itself.
TEST(RedrawRowsTest, DrawsLaidRowsOverAnyContentAndWrapsByTheTerminal) {
  ScreenImage laid = BlankImage(5, 7, 4, 2);
  Put(laid, 1, 0, "abcde");
  Put(laid, 2, 0, "fghij");
  Put(laid, 3, 0, "kl");
  Put(laid, 4, 0, "xy");
  laid.continued = {0, 0, 1, 1, 0, 0, 0};

  VtScreen terminal(5, 7, "?");
  terminal.wrapAllowed = true;
  std::string out = platform::RedrawRows(laid, 1, 4, 0, platform::Charset::kUtf8);
  terminal.Play(out);
  const char* rows[] = {"?????", "abcde", "fghij", "kl", "xy", "?????", "?????"};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(terminal.Text(r), rows[r]) << r;
  // Moves to rows 2 and 3 would keep the terminal from reflowing them.
  EXPECT_EQ(out.find("\x1b[3;1H"), std::string::npos) << testing::PrintToString(out);
  EXPECT_EQ(out.find("\x1b[4;1H"), std::string::npos) << testing::PrintToString(out);
}

}  // namespace
