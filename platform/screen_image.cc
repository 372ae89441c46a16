/*
 * Takes snapshots of the text screen and does the cell work on such images: blank ones, scrolling,
 * comparing, measuring rows and laying them out at another width. TakeScreenImage copies the
 * screen, and ScreenMatches later tells whether it has changed since. RowLength finds where a
 * row's text ends, RowHeight turns that into wrapped terminal rows, and LayRows places the cells
 * by those heights. Only the snapshot and the comparison read the shared screen; the rest work on
 * the images they are given.
 */
#include "platform/screen_image.h"

#include <algorithm>

#include "platform/screen.h"

namespace platform {
namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kDefaultAttribute = 0x07;

// Byte offset of a cell's character, its attribute one further: row 2, column 5 at 80 columns is
// (160 + 5) * 2 = 330.
size_t At(const ScreenImage& image, int row, int column) {
  return (static_cast<size_t>(row) * image.columns + column) * 2;
}

// NUL looks blank as well. A space in any other attribute counts as content, since its background
// may show.
bool IsBlankCell(const ScreenImage& image, int row, int column) {
  size_t at = At(image, row, column);
  return (image.cells[at] == kBlank || image.cells[at] == 0) &&
         image.cells[at + 1] == kDefaultAttribute;
}

}  // namespace

ScreenImage MakeBlankImage(int columns, int rows) {
  ScreenImage image;
  image.columns = columns;
  image.rows = rows;
  image.cells.resize(static_cast<size_t>(columns) * rows * 2);
  for (size_t i = 0; i + 1 < image.cells.size(); i += 2) {
    image.cells[i] = kBlank;
    image.cells[i + 1] = kDefaultAttribute;
  }
  return image;
}

void ScrollRows(ScreenImage& image, int lines, int top, int bottom) {
  // A count larger than the region just blanks it; zero or a negative count changes nothing.
  lines = std::min(lines, bottom - top + 1);
  if (lines <= 0) return;
  const size_t rowBytes = static_cast<size_t>(image.columns) * 2;
  auto first = image.cells.begin() + static_cast<std::ptrdiff_t>(top * rowBytes);
  auto last = image.cells.begin() + static_cast<std::ptrdiff_t>((bottom + 1) * rowBytes);
  auto keep = first + static_cast<std::ptrdiff_t>(lines * rowBytes);
  std::copy(keep, last, first);
  for (auto it = last - static_cast<std::ptrdiff_t>(lines * rowBytes); it != last; it += 2) {
    it[0] = kBlank;
    it[1] = kDefaultAttribute;
  }
}

ScreenImage TakeScreenImage() {
  ScreenImage image;
  image.columns = VideoColumns();
  image.rows = VideoRows();
  image.cells = ScreenCells();
  GetCursor(image.cursorRow, image.cursorColumn);
  return image;
}

bool ScreenMatches(const ScreenImage& image) {
  int row = 0, column = 0;
  GetCursor(row, column);
  return row == image.cursorRow && column == image.cursorColumn &&
         image.columns == VideoColumns() && image.rows == VideoRows() &&
         image.cells == ScreenCells();
}

int RowLength(const ScreenImage& image, int row) {
  int length = image.columns;
  while (length > 0 && IsBlankCell(image, row, length - 1)) --length;
  return length;
}

// The division rounds up: 100 cells on 80 columns take (100 + 79) / 80 = 2 rows. A blank row still
// takes one, and the cursor's cell counts even past the text. The width must not be zero.
int RowHeight(const ScreenImage& screen, int row, int columns) {
  int length = RowLength(screen, row);
  if (row == screen.cursorRow) length = std::max(length, screen.cursorColumn + 1);
  return std::max(1, (length + columns - 1) / columns);
}

ScreenImage LayRows(const ScreenImage& screen, int first, int top, const ScreenImage& base) {
  ScreenImage laid = base;
  laid.continued.assign(static_cast<size_t>(laid.rows), 0);
  int at = top;
  for (int row = first; row <= screen.cursorRow; ++row) {
    int height = RowHeight(screen, row, laid.columns);
    for (int part = 0; part < height; ++part, ++at) {
      // Skipped parts still advance `at`, so what follows lands right: with top -1, a row of
      // height 2 shows its second part on terminal row 0.
      if (at < 0 || at >= laid.rows) continue;
      laid.continued[at] = part > 0;
      for (int column = 0; column < laid.columns; ++column) {
        int from = part * laid.columns + column;
        size_t to = At(laid, at, column);
        if (from < screen.columns) {
          size_t cell = At(screen, row, from);
          laid.cells[to] = screen.cells[cell];
          laid.cells[to + 1] = screen.cells[cell + 1];
        } else if (part > 0) {
          // The rest of a wrapped row is blank; beside an unwrapped one the
          // terminal's cells are none of ours.
          laid.cells[to] = kBlank;
          laid.cells[to + 1] = kDefaultAttribute;
        }
      }
    }
    if (row == screen.cursorRow) {
      // Here `at` is one past the row's last part, so at - height is its first. A cursor in column
      // 70 on a terminal 60 wide goes one row further down, to column 10.
      laid.cursorRow =
          std::clamp(at - height + screen.cursorColumn / laid.columns, 0, laid.rows - 1);
      laid.cursorColumn = screen.cursorColumn % laid.columns;
    }
  }
  return laid;
}

// Bounds outside the image are cut to it, and an empty row still gives its line end.
std::string PlainRows(const ScreenImage& screen, int first, int last, Charset charset) {
  std::string out;
  for (int row = std::max(first, 0); row <= last && row < screen.rows; ++row) {
    int length = RowLength(screen, row);
    for (int column = 0; column < length; ++column)
      out += GlyphIn(charset, screen.cells[At(screen, row, column)]);
    out += "\r\n";
  }
  return out;
}

}  // namespace platform
