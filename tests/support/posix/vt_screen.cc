/*
 * Plays terminal output into a grid of glyph and attribute cells and compares the grid with a
 * screen image. Play draws glyphs itself and passes each escape to PlayEscape, which returns the
 * index to go on from, or npos to stop; colours go on to PlaySgr, and a scroll to
 * ScrollOrMoveDown. They share the cursor, the pending wrap, the scrolling region and the colours,
 * which last from one Play to the next. A fault in the stream becomes a gtest failure with its
 * byte offset.
 */
#include "tests/support/posix/vt_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "platform/code_page.h"
#include "tests/support/test_utf8.h"

namespace {

// An empty field counts as 0, so "5;;7" gives 5, 0, 7 and "5;" gives 5, 0. Empty text gives no
// values at all.
std::vector<int> Params(std::string_view text) {
  std::vector<int> values;
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    values.push_back(end == start ? 0 : std::stoi(std::string(text.substr(start, end - start))));
    start = end + 1;
  }
  return values;
}

}  // namespace

VtScreen::VtScreen(const platform::ScreenImage& image)
    : columns_(image.columns), rows_(image.rows), bottom_(image.rows - 1) {
  // Cells are byte pairs, the code page 437 character and then its attribute.
  for (size_t i = 0; i + 1 < image.cells.size(); i += 2)
    cells_.push_back({std::string(platform::Cp437Glyph(image.cells[i])), image.cells[i + 1]});
  row_ = image.cursorRow;
  column_ = image.cursorColumn;
}

VtScreen::VtScreen(int columns, int rows, const std::string& junk)
    : columns_(columns), rows_(rows), bottom_(rows - 1) {
  // A cell keeps junk and EEh until it is written, erased or scrolled over, so ExpectShows notices
  // one the stream left out.
  cells_.assign(static_cast<size_t>(columns) * rows, Cell{junk, 0xEE});
}

void VtScreen::Play(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte == 0x1B) {
      i = PlayEscape(bytes, i);
    } else if (byte < 0x20 || byte == 0x7F) {
      return Fail("control byte " + std::to_string(byte) + " reaches the terminal", bytes, i);
    } else {
      uint32_t codePoint = 0;
      size_t length = DecodeUtf8(bytes, i, codePoint);
      if (length == 0) return Fail("malformed UTF-8", bytes, i);
      // U+0080 to U+009F are well-formed UTF-8 and pass the byte test above, yet a terminal may
      // obey them: U+009B stands for ESC [.
      if (codePoint >= 0x7F && codePoint < 0xA0) return Fail("C1 control", bytes, i);
      // A glyph in the last column leaves the cursor there, and only the next glyph wraps. On the
      // last row it starts again at column 0 of the same row, without a scroll.
      if (pendingWrap_) {
        if (!wrapAllowed) return Fail("glyph after the last column would wrap", bytes, i);
        pendingWrap_ = false;
        column_ = 0;
        if (row_ < rows_ - 1) ++row_;
      }
      Cell written{std::string(bytes.substr(i, length)), Pen()};
      Cell& cell = cells_[Index(row_, column_)];
      if (cell.glyph == written.glyph && cell.attribute == written.attribute) {
        // Only a blank may go out again as it is: one between two changes.
        if (written.glyph != " ") return Fail("a cell is rewritten as it was", bytes, i);
        ++blanksRewritten;
      }
      cell = written;
      ++cellsWritten;
      if (column_ == columns_ - 1) {
        pendingWrap_ = true;
      } else {
        ++column_;
      }
      i += length;
    }
    if (i == std::string_view::npos) return;
  }
}

// The first differing cell ends the check, so a shifted screen gives one message and not one for
// each cell. The image must have at least this terminal's rows and columns.
void VtScreen::ExpectShows(const platform::ScreenImage& image) const {
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      size_t at = (static_cast<size_t>(r) * columns_ + c) * 2;
      const Cell& cell = cells_[Index(r, c)];
      ASSERT_EQ(cell.glyph, platform::Cp437Glyph(image.cells[at]))
          << "row " << r << " column " << c;
      ASSERT_EQ(cell.attribute, image.cells[at + 1]) << "row " << r << " column " << c;
    }
  }
  EXPECT_EQ(row_, image.cursorRow);
  EXPECT_EQ(column_, image.cursorColumn);
  // With a wrap pending the cursor position looks right, but the next glyph would land elsewhere.
  EXPECT_FALSE(pendingWrap_);
  EXPECT_EQ(Pen(), 0x07) << "colours are left at the default";
  EXPECT_EQ(top_, 0);
  EXPECT_EQ(bottom_, rows_ - 1) << "the scrolling region is reset";
}

std::string VtScreen::Text(int row) const {
  std::string text;
  for (int c = 0; c < columns_; ++c) text += cells_[Index(row, c)].glyph;
  // For a blank row the search gives npos, and npos + 1 is 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Packs a PC attribute: foreground in bits 0 to 2, bright in 3, background in 4 to 6, blink in 7.
// After "93;44" that is 6 | 8 | 1 << 4, or 1Eh.
uint8_t VtScreen::Pen() const {
  return static_cast<uint8_t>(foreground_ | (bright_ ? 0x08 : 0) | (background_ << 4) |
                              (blink_ ? 0x80 : 0));
}

void VtScreen::Fail(const std::string& what, std::string_view bytes, size_t at) {
  ADD_FAILURE() << what << " at byte " << at << " of " << testing::PrintToString(bytes);
}

size_t VtScreen::PlayEscape(std::string_view bytes, size_t at) {
  if (at + 1 < bytes.size() && bytes[at + 1] == 'D') {
    ScrollOrMoveDown();
    return at + 2;
  }
  if (at + 1 >= bytes.size() || bytes[at + 1] != '[') {
    Fail("unknown escape", bytes, at);
    return std::string_view::npos;
  }
  size_t end = at + 2;
  while (end < bytes.size() && (isdigit(static_cast<unsigned char>(bytes[end])) ||
                                bytes[end] == ';' || bytes[end] == '?'))
    ++end;
  if (end >= bytes.size()) {
    Fail("unfinished sequence", bytes, at);
    return std::string_view::npos;
  }
  std::string_view text = bytes.substr(at + 2, end - at - 2);
  if (text == "?25" && (bytes[end] == 'h' || bytes[end] == 'l')) {
    cursorVisible = bytes[end] == 'h';
    return end + 1;
  }
  if (text.find('?') != std::string_view::npos) {
    Fail("unknown private sequence", bytes, at);
    return std::string_view::npos;
  }
  std::vector<int> p = Params(text);
  // Zero counts as left out, so ESC[;5H means row 1, column 5.
  auto param = [&](size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
  switch (bytes[end]) {
    case 'H':
      // Parameters count from 1 and the model from 0; a row past the end stops at the last, so 99
      // on 25 rows gives 24.
      row_ = std::min(param(0, 1), rows_) - 1;
      column_ = std::min(param(1, 1), columns_) - 1;
      pendingWrap_ = false;
      break;
    case 'C':
      column_ = std::min(column_ + param(0, 1), columns_ - 1);
      pendingWrap_ = false;
      break;
    case 'r':
      top_ = param(0, 1) - 1;
      bottom_ = param(1, rows_) - 1;
      // Setting the margins also homes the cursor, so the sender has to place it again afterwards.
      row_ = column_ = 0;
      pendingWrap_ = false;
      break;
    case 'K':
      // Erased cells take the current colours, and the cursor stays where it is.
      for (int c = column_; c < columns_; ++c) cells_[Index(row_, c)] = {" ", Pen()};
      break;
    case 'm':
      // A bare ESC[m is a reset. Unlike the other failures, an unknown value here does not stop
      // the play.
      if (!PlaySgr(p.empty() ? std::vector<int>{0} : p)) Fail("unknown SGR", bytes, at);
      break;
    default:
      Fail("unknown sequence", bytes, at);
      return std::string_view::npos;
  }
  return end + 1;
}

bool VtScreen::PlaySgr(const std::vector<int>& values) {
  static constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // from ANSI
  for (int v : values) {
    if (v == 0) {
      foreground_ = 7;
      background_ = 0;
      bright_ = blink_ = false;
    } else if (v >= 30 && v <= 37) {
      foreground_ = kPcColour[v - 30];
      // The 30s switch bright off and the 90s switch it on, while blink lasts until a 0.
      bright_ = false;
    } else if (v >= 90 && v <= 97) {
      foreground_ = kPcColour[v - 90];
      bright_ = true;
    } else if (v >= 40 && v <= 47) {
      background_ = kPcColour[v - 40];
    } else if (v == 5) {
      blink_ = true;
    } else {
      return false;
    }
  }
  return true;
}

void VtScreen::ScrollOrMoveDown() {
  pendingWrap_ = false;
  // Only the bottom margin scrolls; a cursor below the region moves down as far as the last row.
  if (row_ != bottom_) {
    row_ = std::min(row_ + 1, rows_ - 1);
    return;
  }
  EXPECT_EQ(Pen(), 0x07) << "a scroll in colour would fill the new row with it";
  ++lineScrolls;
  // Going from the top down reads each row before it is overwritten. Rows outside the margins
  // stay.
  for (int r = top_; r < bottom_; ++r)
    for (int c = 0; c < columns_; ++c) cells_[Index(r, c)] = cells_[Index(r + 1, c)];
  for (int c = 0; c < columns_; ++c) cells_[Index(bottom_, c)] = {" ", 0x07};
}
