/*
 * Keeps a grid of cells that the shell's writes, resizes and the mirror's draws change, and reads
 * it back as lines of text for a test to compare. Two sizes are held apart: that of the cells,
 * which AskCursor answers with, and the told one, which ReadSize gives. Cues set pending flags
 * that Changed looks at and TakeChange clears. A draw logs itself, scrolls, writes its cells and
 * places the cursor last.
 */
#include "tests/support/fake_terminal.h"

#include <algorithm>
#include <utility>

namespace {

// Two bytes make a cell, row after row: in 80 columns, row 2, column 5 starts at (2 * 80 + 5) * 2
// = 330. Nothing is checked here, so callers keep to the image's bounds themselves.
size_t At(const platform::ScreenImage& image, int row, int column) {
  return (static_cast<size_t>(row) * image.columns + column) * 2;
}

// A draw made for cells of another size lands where those cells overlap.
bool Within(const platform::ScreenImage& image, int row, int column) {
  // The column needs its own check: in 80 columns, row 0, column 80 has the index of row 1's first
  // cell and would land there.
  return row >= 0 && row < image.rows && column >= 0 && column < image.columns;
}

// `row` must lie within `from`; cells of `to` beyond the width of `from` keep what they have.
void CopyRow(const platform::ScreenImage& from, platform::ScreenImage& to, int row) {
  for (int column = 0; column < from.columns; ++column)
    if (Within(to, row, column)) {
      to.cells[At(to, row, column)] = from.cells[At(from, row, column)];
      to.cells[At(to, row, column) + 1] = from.cells[At(from, row, column) + 1];
    }
}

void PlaceCursor(const platform::ScreenImage& now, platform::ScreenImage& cells) {
  // A cursor on row 24 of a 25-row draw ends on row 19 where the cells have only 20 rows.
  cells.cursorRow = std::min(now.cursorRow, cells.rows - 1);
  cells.cursorColumn = std::min(now.cursorColumn, cells.columns - 1);
}

}  // namespace

FakeTerminal::FakeTerminal(int columns, int rows, int cursorRow, int cursorColumn,
                           int leastDrawnRows)
    : cells_(platform::MakeBlankImage(columns, rows)),
      leastDrawnRows_(leastDrawnRows),
      toldColumns_(columns),
      toldRows_(rows) {
  cells_.cursorRow = cursorRow;
  cells_.cursorColumn = cursorColumn;
}

void FakeTerminal::ShellWrites(int row, const std::string& text) {
  // Only the first byte of each cell changes, and what stood right of the text stays. The text
  // must fit in the row, as nothing wraps or scrolls here. No change is set pending, so the mirror
  // is not told of the write.
  for (size_t i = 0; i < text.size(); ++i)
    cells_.cells[(static_cast<size_t>(row) * cells_.columns + i) * 2] =
        static_cast<uint8_t>(text[i]);
  cells_.cursorRow = row;
  cells_.cursorColumn = static_cast<int>(text.size());
}

void FakeTerminal::Resize(int columns, int rows, int cursorRow, int cursorColumn) {
  ResizeUntold(columns, rows, cursorRow, cursorColumn);
  toldColumns_ = columns;
  toldRows_ = rows;
  changePending_ = true;
}

void FakeTerminal::ResizeUntold(int columns, int rows, int cursorRow, int cursorColumn) {
  cells_ = platform::MakeBlankImage(columns, rows);
  cells_.cursorRow = cursorRow;
  cells_.cursorColumn = cursorColumn;
}

void FakeTerminal::ResizeKeepingCursor(int columns, int rows) {
  int row = cells_.cursorRow;
  if (row >= rows) {
    // Cursor on row 20, new height 10: 20 - 9 = 11 empty strings join the history and the cursor
    // ends on row 9.
    history_.resize(history_.size() + static_cast<size_t>(row - (rows - 1)));
    row = rows - 1;
  } else if (rows > cells_.rows) {
    // No more rows come back than the history has or the added height can take. Going from 10 rows
    // to 25 with 11 in the history, min(11, 15) = 11 return and a cursor on row 9 moves to row 20.
    const int back = std::min(static_cast<int>(history_.size()), rows - cells_.rows);
    history_.resize(history_.size() - static_cast<size_t>(back));
    row += back;
  }
  Resize(columns, rows, row, std::min(cells_.cursorColumn, columns - 1));
}

void FakeTerminal::ScrollAll(int lines) {
  // The text is taken before ScrollRows below moves the cells it comes from.
  const std::vector<std::string> shown = Rows();
  for (int row = 0; row < std::min(lines, cells_.rows); ++row) {
    std::string text = shown[static_cast<size_t>(row)];
    if (row == cells_.cursorRow) {  // the cursor stays on the screen
      // Rows() ended this row with "^" and perhaps blanks before it; both go, so that the history
      // holds the bare text.
      text.pop_back();
      text.erase(text.find_last_not_of(' ') + 1);
    }
    history_.push_back(text);
  }
  ScrollRows(cells_, lines, 0, cells_.rows - 1);
}

std::vector<std::string> FakeTerminal::Rows() const {
  std::vector<std::string> rows;
  for (int row = 0; row < cells_.rows; ++row) {
    std::string text;
    for (int column = 0; column < cells_.columns; ++column)
      text +=
          static_cast<char>(cells_.cells[(static_cast<size_t>(row) * cells_.columns + column) * 2]);
    // For a row of blanks alone, find_last_not_of gives npos, and npos + 1 wraps to 0, which
    // leaves an empty string.
    text.erase(text.find_last_not_of(' ') + 1);
    if (row == cells_.cursorRow) {
      // "ab" with the cursor in column 5 becomes "ab   ^". A cursor inside the text does not cut
      // it: "abc" with the cursor in column 1 reads "abc^".
      text.resize(std::max<size_t>(text.size(), cells_.cursorColumn), ' ');
      text += '^';
    }
    rows.push_back(text);
  }
  return rows;
}

void FakeTerminal::ReadSize(int& columns, int& rows) {
  columns = toldColumns_;
  rows = toldRows_;
}

bool FakeTerminal::AskCursor(int& row, int& column, int& columns, int& rows) {
  // The four results stay as the caller had them when the cursor is not known.
  if (!cursorKnown_) return false;
  columns = cells_.columns;
  rows = cells_.rows;
  row = cells_.cursorRow;
  column = cells_.cursorColumn;
  return true;
}

bool FakeTerminal::Changed(bool) {
  return changePending_;
}

platform::TerminalChange FakeTerminal::TakeChange() {
  // Both flags are taken in one go, so a Return and a Resize before the same question are answered
  // once, as kReturned.
  const bool returned = std::exchange(returnPending_, false);
  if (!std::exchange(changePending_, false)) return platform::TerminalChange::kNone;
  return returned ? platform::TerminalChange::kReturned : platform::TerminalChange::kResized;
}

platform::TerminalScroll FakeTerminal::ReplayedScroll(int lines, int top, int bottom, int) {
  return {lines, top, bottom};
}

platform::DrawResult FakeTerminal::DrawChange(const platform::ScreenImage& shown,
                                              const platform::ScreenImage& now,
                                              const platform::TerminalScroll& scroll) {
  draws_.push_back({false, scroll.lines, 0, now.rows - 1});
  // As a terminal sent only the changes: cells the mirror leaves as it
  // drew them keep what else was written there meanwhile.
  platform::ScreenImage before = shown;
  // The mirror's old picture scrolls as the terminal does, so that rows merely moved compare equal
  // and are not written again.
  ScrollRows(before, scroll.lines, scroll.top, scroll.bottom);
  // Only a scroll of all the rows the terminal has now fills the history; one of part of them
  // drops its rows.
  if (scroll.top == 0 && scroll.bottom == cells_.rows - 1)
    ScrollAll(scroll.lines);
  else
    ScrollRows(cells_, scroll.lines, scroll.top, scroll.bottom);
  for (int row = 0; row < now.rows; ++row)
    for (int column = 0; column < now.columns; ++column) {
      // One index serves `now` and `before`, so `shown` must have the size of `now`.
      const size_t i = At(now, row, column);
      if (!Within(cells_, row, column) ||
          (now.cells[i] == before.cells[i] && now.cells[i + 1] == before.cells[i + 1]))
        continue;
      cells_.cells[At(cells_, row, column)] = now.cells[i];
      cells_.cells[At(cells_, row, column) + 1] = now.cells[i + 1];
    }
  PlaceCursor(now, cells_);
  return platform::DrawResult::kSent;
}

platform::DrawResult FakeTerminal::DrawRows(const platform::ScreenImage& now, int first, int last,
                                            int scrollLines) {
  draws_.push_back({true, scrollLines, first, last});
  ScrollAll(scrollLines);
  // The log keeps the rows as asked for, while the loop keeps to those `now` has. They are written
  // whether or not they changed, over anything the shell put there.
  for (int row = std::max(first, 0); row <= last && row < now.rows; ++row)
    CopyRow(now, cells_, row);
  PlaceCursor(now, cells_);
  return platform::DrawResult::kSent;
}
