/*
 * Compares two screen images row by row and turns the differences into cell writes. The old image
 * is first scrolled as the window will be, so rows that merely moved need no run. The runs
 * therefore fit only a window already scrolled.
 */
#include "platform/windows/console_draw.h"

#include <algorithm>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// A cell is two bytes, character then attribute: at 80 columns, row 1, column 2 starts at 164.
size_t At(const ScreenImage& image, int row, int column) {
  return (static_cast<size_t>(row) * image.columns + column) * 2;
}

bool SameCell(const ScreenImage& a, const ScreenImage& b, int row, int column) {
  size_t i = At(a, row, column), j = At(b, row, column);
  return a.cells[i] == b.cells[j] && a.cells[i + 1] == b.cells[j + 1];
}

ConsoleRun MakeRun(const ScreenImage& now, int row, int from, int to) {
  ConsoleRun run;
  run.row = row;
  run.column = from;
  for (int column = from; column <= to; ++column) {
    size_t i = At(now, row, column);
    run.cells.push_back({ScreenGlyph(now.cells[i]), now.cells[i + 1]});
  }
  return run;
}

}  // namespace

int WindowScrollLines(int scrolledLines, int top, int bottom, int rows) {
  // With 25 rows, a bottom of 23 or 24 passes, 22 does not.
  if (scrolledLines <= 0 || top != 0 || bottom < rows - 2) return 0;
  return std::min(scrolledLines, rows);
}

ConsoleDraw PlanConsoleDraw(const ScreenImage& shown, const ScreenImage& now, int scrollLines,
                            int wholeFirst, int wholeLast) {
  ConsoleDraw draw;
  draw.scrollLines = std::clamp(scrollLines, 0, now.rows);
  draw.cursorRow = now.cursorRow;
  draw.cursorColumn = now.cursorColumn;
  ScreenImage before = shown;
  const bool comparable = before.columns == now.columns && before.rows == now.rows;
  if (comparable && draw.scrollLines > 0) ScrollRows(before, draw.scrollLines, 0, now.rows - 1);
  // Scrolling 25 rows by 3 leaves rows 22 to 24 unknown; without a scroll no row qualifies.
  const int firstUnknown = now.rows - draw.scrollLines;
  for (int row = 0; row < now.rows; ++row) {
    const bool whole =
        !comparable || row >= firstUnknown || (row >= wholeFirst && row <= wholeLast);
    int from = 0, to = now.columns - 1;
    if (!whole) {
      while (from < now.columns && SameCell(before, now, row, from)) ++from;
      // Past this check some cell differs, so the scan from the right stops at `from` or sooner.
      if (from == now.columns) continue;
      while (SameCell(before, now, row, to)) --to;
    }
    draw.runs.push_back(MakeRun(now, row, from, to));
  }
  return draw;
}

}  // namespace platform
