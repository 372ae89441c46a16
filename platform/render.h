// The pure part of the terminal mirror: from the image a terminal shows to
// the bytes that make it show another, and where the screen's rows land on a
// terminal of another size. Nothing here touches a terminal, so it is tested
// without one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/code_page.h"

namespace platform {

struct ScreenImage {
  int columns = 0;
  int rows = 0;
  std::vector<uint8_t> cells;  // character, attribute; row after row
  int cursorRow = 0;           // 0-based
  int cursorColumn = 0;
  // Rows that go on from the row above, as the terminal wraps a long line;
  // empty for none. They are drawn by letting the terminal wrap, so that it
  // can reflow them when its width changes again.
  std::vector<uint8_t> continued;
};

ScreenImage MakeBlankImage(int columns, int rows);

// Rows top..bottom of the image move up `lines`, blanks coming in below, as
// a terminal scrolls a region.
void ScrollRows(ScreenImage& image, int lines, int top, int bottom);

// Bytes that turn a terminal showing `shown` into one showing `now`.
// `scrolledLines` lines of rows scrollTop..scrollBottom scrolled up in
// between; they are replayed as a real scroll of that region. The output
// leaves the terminal in its default colours with the cursor at now's
// cursor; it assumes the same of the terminal before it.
std::string RenderScreen(const ScreenImage& shown, const ScreenImage& now, int scrolledLines,
                         int scrollBottom, Charset charset = Charset::kUtf8, int scrollTop = 0);

// Bytes that draw rows first..last of `now` afresh, each up to its last
// character and cleared after it, whatever the terminal showed there; the
// cursor ends at now's cursor. `scrollFirst` lines of the whole terminal
// scroll up before, making room at the bottom.
std::string RedrawRows(const ScreenImage& now, int first, int last, int scrollFirst,
                       Charset charset);

// Terminal rows that row `row` of `screen` takes on a terminal `columns`
// wide: its text up to the last non-blank cell, and the cursor, wrapped.
int RowHeight(const ScreenImage& screen, int row, int columns);

// Lays rows first..screen.cursorRow of `screen` onto a copy of `base` (the
// terminal's image), row `first` at terminal row `top` and each row wrapped
// at the terminal's width as a terminal reflows a long line. Terminal rows
// outside the laid rows keep what base holds; rows that fall above the
// terminal are left out. The cursor goes where its cell lands.
ScreenImage LayRows(const ScreenImage& screen, int first, int top, const ScreenImage& base);

// The rows as plain text, glyphs in the charset, trailing blanks removed,
// each ended by CR LF: for a terminal that cannot be drawn on.
std::string PlainRows(const ScreenImage& screen, int first, int last, Charset charset);

}  // namespace platform
