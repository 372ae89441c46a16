// The pure part of the console mirror: from the image the console window
// shows to the cell writes that make it show another. The console takes
// cells and attributes at their places (the PC's attribute byte is its
// own), so a draw is a few rectangles of cells and a cursor; nothing here
// touches the console, so it is tested without one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen_image.h"

namespace platform {

struct ConsoleCell {
  wchar_t glyph;
  uint16_t attribute;
};

// Cells to write from (row, column) on along one row of the window.
struct ConsoleRun {
  int row = 0;
  int column = 0;
  std::vector<ConsoleCell> cells;
};

struct ConsoleDraw {
  // The window first scrolls up this many lines as console output scrolls
  // it, so the rows that leave it stay in the console's history.
  int scrollLines = 0;
  std::vector<ConsoleRun> runs;
  int cursorRow = 0;
  int cursorColumn = 0;
};

// The lines of a scroll of the screen's rows top..bottom that the window
// can replay as a scroll of its own: the screen's console window is every
// row but the bottom one, so a scroll of it is one of the window's, whose
// bottom row is drawn again after it. 0 for any other scroll (its cells
// are drawn instead).
int WindowScrollLines(int scrolledLines, int top, int bottom, int rows);

// Writes that turn a window showing `shown` into one showing `now` (both
// of the window's size): the scroll, then each row's changed cells as one
// run. Rows that come in by the scroll, and rows wholeFirst..wholeLast,
// hold what nobody knows and are written whole.
ConsoleDraw PlanConsoleDraw(const ScreenImage& shown, const ScreenImage& now, int scrollLines,
                            int wholeFirst = -1, int wholeLast = -2);

}  // namespace platform
