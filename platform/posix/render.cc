#include "platform/posix/render.h"

#include <algorithm>

namespace platform {
namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kDefaultAttribute = 0x07;
constexpr int kUnknown = -1;  // the terminal's cursor is somewhere we do not track

// The PC numbers its colours blue-green-red, ANSI red-green-blue.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What the terminal is doing while the render output is replayed.
struct Pen {
  int row;
  int column;
  uint8_t attribute;
};

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

void AppendSgr(std::string& out, uint8_t attribute) {
  if (attribute == kDefaultAttribute) {
    out += "\x1b[0m";
    return;
  }
  int foreground = kAnsiColour[attribute & 7] + ((attribute & 0x08) ? 90 : 30);
  int background = kAnsiColour[(attribute >> 4) & 7] + 40;
  out += "\x1b[0;";
  AppendNumber(out, foreground);
  out += ';';
  AppendNumber(out, background);
  if (attribute & 0x80) out += ";5";
  out += 'm';
}

void AppendMove(std::string& out, int row, int column) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, column + 1);
  out += 'H';
}

void MoveTo(std::string& out, Pen& pen, int row, int column) {
  if (pen.row == row && pen.column == column) return;
  if (pen.row == row && column > pen.column) {
    // Stepping over cells leaves what the terminal shows there alone.
    out += "\x1b[";
    if (column - pen.column > 1) AppendNumber(out, column - pen.column);
    out += 'C';
  } else {
    AppendMove(out, row, column);
  }
  pen.row = row;
  pen.column = column;
}

// Rows top..bottom scroll up `lines` inside a scrolling region, as the BIOS
// scroll did; the rows outside the region stay put.
void AppendScroll(std::string& out, int lines, int top, int bottom) {
  out += "\x1b[";
  AppendNumber(out, top + 1);
  out += ';';
  AppendNumber(out, bottom + 1);
  out += "r\x1b[";
  AppendNumber(out, bottom + 1);
  out += ";1H";
  for (int i = 0; i < lines; ++i)
    out +=
        "\x1b"
        "D";
  out += "\x1b[r";
}

bool SameShape(const ScreenImage& a, const ScreenImage& b) {
  return a.columns == b.columns && a.rows == b.rows && a.cells.size() == b.cells.size() &&
         b.cells.size() == static_cast<size_t>(b.columns) * b.rows * 2;
}

size_t At(const ScreenImage& image, int row, int column) {
  return (static_cast<size_t>(row) * image.columns + column) * 2;
}

bool Continues(const ScreenImage& image, int row) {
  return row > 0 && static_cast<size_t>(row) < image.continued.size() && image.continued[row];
}

}  // namespace

std::string RenderScreen(const ScreenImage& shown, const ScreenImage& now, int scrolledLines,
                         int scrollBottom, Charset charset, int scrollTop) {
  std::string out;
  Pen pen{shown.cursorRow, shown.cursorColumn, kDefaultAttribute};
  ScreenImage base;
  const ScreenImage* from = &shown;
  if (!SameShape(shown, now)) {
    // A screen of another size: nothing of the old image can be trusted.
    base = MakeBlankImage(now.columns, now.rows);
    from = &base;
  } else if (scrolledLines > 0 && scrollTop >= 0 && scrollBottom > scrollTop &&
             scrollBottom < now.rows) {
    int lines = std::min(scrolledLines, scrollBottom - scrollTop + 1);
    base = shown;
    ScrollRows(base, lines, scrollTop, scrollBottom);
    from = &base;
    AppendScroll(out, lines, scrollTop, scrollBottom);
    pen.row = kUnknown;
  }
  int wrapRow = -1;  // the row whose last column was just written
  for (int row = 0; row < now.rows; ++row) {
    for (int column = 0; column < now.columns; ++column) {
      size_t at = At(now, row, column);
      uint8_t ch = now.cells[at];
      uint8_t attribute = now.cells[at + 1];
      if (ch == from->cells[at] && attribute == from->cells[at + 1]) continue;
      // One blank between two changes goes out as a blank, so a log of the
      // session reads as text; longer gaps are stepped over.
      if (pen.row == row && column == pen.column + 1 && now.cells[at - 2] == kBlank &&
          now.cells[at - 1] == pen.attribute) {
        out += ' ';
        ++pen.column;
      }
      if (column == 0 && pen.row == kUnknown && pen.column == now.columns && wrapRow == row - 1 &&
          Continues(now, row)) {
        // The terminal waits to wrap after the row above: let it.
        pen.row = row;
        pen.column = 0;
      }
      MoveTo(out, pen, row, column);
      if (pen.attribute != attribute) {
        AppendSgr(out, attribute);
        pen.attribute = attribute;
      }
      out += GlyphIn(charset, ch);
      // After the last column the terminal waits to wrap; a fresh move
      // clears that, so the next cell always gets an absolute one.
      if (++pen.column >= now.columns) {
        wrapRow = row;
        pen.row = kUnknown;
      }
    }
  }
  if (pen.attribute != kDefaultAttribute) AppendSgr(out, kDefaultAttribute);
  MoveTo(out, pen, now.cursorRow, now.cursorColumn);
  return out;
}

std::string RedrawRows(const ScreenImage& now, int first, int last, int scrollFirst,
                       Charset charset) {
  std::string out;
  if (scrollFirst > 0) AppendScroll(out, scrollFirst, 0, now.rows - 1);
  for (int row = std::max(first, 0); row <= last && row < now.rows; ++row) {
    // A row that goes on below is written to its last column, and the
    // terminal wraps to the next one by itself.
    if (row == std::max(first, 0) || !Continues(now, row)) AppendMove(out, row, 0);
    uint8_t pen = kDefaultAttribute;
    int length = Continues(now, row + 1) && row < last ? now.columns : RowLength(now, row);
    for (int column = 0; column < length; ++column) {
      size_t at = At(now, row, column);
      if (now.cells[at + 1] != pen) {
        pen = now.cells[at + 1];
        AppendSgr(out, pen);
      }
      out += GlyphIn(charset, now.cells[at]);
    }
    if (pen != kDefaultAttribute) AppendSgr(out, kDefaultAttribute);
    // Clearing from the last column would take that column's glyph with it.
    if (length < now.columns) out += "\x1b[K";
  }
  AppendMove(out, now.cursorRow, now.cursorColumn);
  return out;
}

}  // namespace platform
