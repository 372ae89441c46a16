// The in-memory screen as an image of cells, and what the mirror does to
// such images: blank, scroll, lay out at another width, read as plain text.
// Nothing here writes to a terminal.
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

// The screen as it is now, cursor included.
ScreenImage TakeScreenImage();
// True when the screen is still what `image` holds.
bool ScreenMatches(const ScreenImage& image);

// Rows top..bottom of the image move up `lines`, blanks coming in below, as
// a terminal scrolls a region.
void ScrollRows(ScreenImage& image, int lines, int top, int bottom);

// Cells of the row up to its last one that shows something.
int RowLength(const ScreenImage& image, int row);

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
