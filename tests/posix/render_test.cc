#include "platform/render.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cwchar>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "converter/fold.h"
#include "platform/code_page.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace {

using platform::Cp437Glyph;
using platform::RenderScreen;
using platform::ScreenImage;

ScreenImage BlankImage(int columns, int rows, int cursorRow = 0, int cursorColumn = 0) {
  ScreenImage image{columns, rows, {}, cursorRow, cursorColumn, {}};
  for (int i = 0; i < columns * rows; ++i) {
    image.cells.push_back(' ');
    image.cells.push_back(0x07);
  }
  return image;
}

void Put(ScreenImage& image, int row, int column, std::string_view text, uint8_t attribute = 7) {
  for (char c : text) {
    size_t at = (static_cast<size_t>(row) * image.columns + column++) * 2;
    image.cells[at] = static_cast<uint8_t>(c);
    image.cells[at + 1] = attribute;
  }
}

// Decodes one UTF-8 sequence at `at`; returns its length, 0 when malformed.
size_t DecodeUtf8(std::string_view bytes, size_t at, uint32_t& codePoint) {
  auto lead = static_cast<uint8_t>(bytes[at]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > bytes.size()) return 0;
  codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    auto next = static_cast<uint8_t>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return length;
}

// A small VT100 model: it understands exactly the sequences the mirror may
// send and fails the test on any other byte below 20h, so a control byte of a
// file that slips through, or a sequence the renderer gets wrong, shows up.
class FakeTerminal {
 public:
  struct Cell {
    std::string glyph;
    uint8_t attribute;
  };

  // A terminal showing `image` exactly, cursor included.
  explicit FakeTerminal(const ScreenImage& image)
      : columns_(image.columns), rows_(image.rows), bottom_(image.rows - 1) {
    for (size_t i = 0; i + 1 < image.cells.size(); i += 2)
      cells_.push_back({std::string(Cp437Glyph(image.cells[i])), image.cells[i + 1]});
    row_ = image.cursorRow;
    column_ = image.cursorColumn;
  }

  // A terminal with content we know nothing about: every cell holds `junk`.
  FakeTerminal(int columns, int rows, const std::string& junk)
      : columns_(columns), rows_(rows), bottom_(rows - 1) {
    cells_.assign(static_cast<size_t>(columns) * rows, Cell{junk, 0xEE});
  }

  void Play(std::string_view bytes) {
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
        if (codePoint >= 0x7F && codePoint < 0xA0) return Fail("C1 control", bytes, i);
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

  // Expects the terminal to show `image` exactly, left in a clean state.
  void ExpectShows(const ScreenImage& image) const {
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < columns_; ++c) {
        size_t at = (static_cast<size_t>(r) * columns_ + c) * 2;
        const Cell& cell = cells_[Index(r, c)];
        ASSERT_EQ(cell.glyph, Cp437Glyph(image.cells[at])) << "row " << r << " column " << c;
        ASSERT_EQ(cell.attribute, image.cells[at + 1]) << "row " << r << " column " << c;
      }
    }
    EXPECT_EQ(row_, image.cursorRow);
    EXPECT_EQ(column_, image.cursorColumn);
    EXPECT_FALSE(pendingWrap_);
    EXPECT_EQ(Pen(), 0x07) << "colours are left at the default";
    EXPECT_EQ(top_, 0);
    EXPECT_EQ(bottom_, rows_ - 1) << "the scrolling region is reset";
  }

  // The glyphs of one row, trailing blanks removed.
  std::string Text(int row) const {
    std::string text;
    for (int c = 0; c < columns_; ++c) text += cells_[Index(row, c)].glyph;
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }

  int cellsWritten = 0;
  int blanksRewritten = 0;   // of cellsWritten
  bool wrapAllowed = false;  // a glyph after the last column goes on below
  int lineScrolls = 0;
  bool cursorVisible = false;  // unknown until a sequence says so

 private:
  size_t Index(int row, int column) const { return static_cast<size_t>(row) * columns_ + column; }

  uint8_t Pen() const {
    return static_cast<uint8_t>(foreground_ | (bright_ ? 0x08 : 0) | (background_ << 4) |
                                (blink_ ? 0x80 : 0));
  }

  void Fail(const std::string& what, std::string_view bytes, size_t at) {
    ADD_FAILURE() << what << " at byte " << at << " of " << testing::PrintToString(bytes);
  }

  static std::vector<int> Params(std::string_view text) {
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

  // Returns the index after the sequence, or npos after a failure.
  size_t PlayEscape(std::string_view bytes, size_t at) {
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
    auto param = [&](size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
    switch (bytes[end]) {
      case 'H':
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
        row_ = column_ = 0;
        pendingWrap_ = false;
        break;
      case 'K':
        for (int c = column_; c < columns_; ++c) cells_[Index(row_, c)] = {" ", Pen()};
        break;
      case 'm':
        if (!PlaySgr(p.empty() ? std::vector<int>{0} : p)) Fail("unknown SGR", bytes, at);
        break;
      default:
        Fail("unknown sequence", bytes, at);
        return std::string_view::npos;
    }
    return end + 1;
  }

  bool PlaySgr(const std::vector<int>& values) {
    static constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // from ANSI
    for (int v : values) {
      if (v == 0) {
        foreground_ = 7;
        background_ = 0;
        bright_ = blink_ = false;
      } else if (v >= 30 && v <= 37) {
        foreground_ = kPcColour[v - 30];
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

  // ESC D: down one row, or scroll the region at its bottom margin.
  void ScrollOrMoveDown() {
    pendingWrap_ = false;
    if (row_ != bottom_) {
      row_ = std::min(row_ + 1, rows_ - 1);
      return;
    }
    EXPECT_EQ(Pen(), 0x07) << "a scroll in colour would fill the new row with it";
    ++lineScrolls;
    for (int r = top_; r < bottom_; ++r)
      for (int c = 0; c < columns_; ++c) cells_[Index(r, c)] = cells_[Index(r + 1, c)];
    for (int c = 0; c < columns_; ++c) cells_[Index(bottom_, c)] = {" ", 0x07};
  }

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  int row_ = 0;
  int column_ = 0;
  bool pendingWrap_ = false;
  int top_ = 0;
  int bottom_;
  int foreground_ = 7;
  int background_ = 0;
  bool bright_ = false;
  bool blink_ = false;
};

// ---- Glyphs ----------------------------------------------------------------

TEST(Cp437GlyphTest, KnownGlyphs) {
  struct Case {
    uint8_t byte;
    const char* glyph;
  } cases[] = {
      {0x00, " "},      {0x01, "\u263A"}, {0x0D, "\u266A"}, {0x1B, "\u2190"}, {0x41, "A"},
      {0x7E, "~"},      {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x9E, "\u20A7"}, {0xB0, "\u2591"},
      {0xC9, "\u2554"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437GlyphTest, EveryByteIsOneVisibleCodePointOfItsOwn) {
  std::set<std::string_view> seen;
  for (int b = 0; b < 256; ++b) {
    std::string_view glyph = Cp437Glyph(static_cast<uint8_t>(b));
    uint32_t codePoint = 0;
    ASSERT_EQ(DecodeUtf8(glyph, 0, codePoint), glyph.size()) << b;
    EXPECT_FALSE(codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) << b;
    // Only 00h shares its glyph (a blank) with another byte.
    if (b != 0x20) {
      EXPECT_TRUE(seen.insert(glyph).second) << "duplicate glyph for " << b;
    }
  }
}

TEST(Cp437GlyphTest, EveryGlyphIsOneColumnWide) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  if (utf8 == locale_t(0)) GTEST_SKIP() << "no C.UTF-8 locale";
  locale_t before = uselocale(utf8);
  for (int b = 0; b < 256; ++b) {
    std::string_view glyph = Cp437Glyph(static_cast<uint8_t>(b));
    wchar_t wide = 0;
    std::mbstate_t state{};
    ASSERT_EQ(std::mbrtowc(&wide, glyph.data(), glyph.size(), &state), glyph.size()) << b;
    EXPECT_EQ(wcwidth(wide), 1) << "glyph of " << b << " would shift the rest of its row";
  }
  uselocale(before);
  freelocale(utf8);
}

// A terminal of another character set gets one printable 7-bit character per
// byte, the fold's shape wherever the fold has one.
TEST(Cp437StandInTest, SevenBitAndShapedAsTheFold) {
  for (int b = 0; b < 256; ++b) {
    std::string_view standIn = platform::Cp437StandIn(static_cast<uint8_t>(b));
    ASSERT_EQ(standIn.size(), 1u) << b;
    EXPECT_GE(standIn[0], 0x20) << b;
    EXPECT_LT(standIn[0], 0x7F) << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(standIn[0], static_cast<char>(b));
    }
    char folded = static_cast<char>(b);
    converter::FoldHighBytes(&folded, 1);
    // Box drawing and blocks (B0h to DFh) take the fold's character; so does
    // every byte the fold draws as something other than its "+".
    if ((b >= 0xB0 && b <= 0xDF) || (b >= 0x80 && folded != '+')) {
      EXPECT_EQ(standIn[0], folded) << b;
    }
  }
  EXPECT_EQ(platform::Cp437StandIn(0x82), "e");
  EXPECT_EQ(platform::Cp437StandIn(0xFE), "#");
}

// ---- Rendering -------------------------------------------------------------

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
  FakeTerminal terminal(shown);
  ScreenImage cleared = BlankImage(10, 5, 0, 0);
  Put(cleared, 4, 0, "bot");
  terminal.Play(RenderScreen(shown, cleared, 500, 3));
  terminal.ExpectShows(cleared);
  EXPECT_EQ(terminal.lineScrolls, 4);
  EXPECT_EQ(terminal.cellsWritten, 0);
}

TEST(RenderScreenTest, CellsTheProgramNeverChangedKeepWhatTheTerminalShowed) {
  FakeTerminal terminal(8, 4, "?");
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
  FakeTerminal terminal(shown);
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
    FakeTerminal terminal(shown);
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
  FakeTerminal terminal(now.columns, now.rows, " ");
  terminal.Play(RenderScreen(shown, now, 2, 1));
  EXPECT_EQ(terminal.Text(0), "     e");
  EXPECT_EQ(terminal.cellsWritten, 1);
}

// A narrower terminal than the screen: rows wrap as the terminal reflows
// them, and a redraw replaces whatever the terminal showed there.
TEST(LayRowsTest, WrapsLongRowsAndRedrawsThemOverAnyContent) {
  ScreenImage screen = BlankImage(12, 4, 2, 2);
  Put(screen, 0, 0, "top");
  Put(screen, 1, 0, "abcdefghijkl");
  Put(screen, 2, 0, "xy");
  EXPECT_EQ(platform::RowHeight(screen, 1, 5), 3);
  EXPECT_EQ(platform::RowHeight(screen, 2, 5), 1);
  ScreenImage laid = platform::LayRows(screen, 1, 1, BlankImage(5, 7));
  EXPECT_EQ(laid.cursorRow, 4);
  EXPECT_EQ(laid.cursorColumn, 2);

  FakeTerminal terminal(5, 7, "?");
  terminal.wrapAllowed = true;
  terminal.Play(platform::RedrawRows(laid, 1, 4, 0, platform::Charset::kUtf8));
  const char* rows[] = {"?????", "abcde", "fghij", "kl", "xy", "?????", "?????"};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(terminal.Text(r), rows[r]) << r;
  // The continued rows were reached by the terminal's own wrap: moves to
  // rows 2 and 3 would keep it from reflowing them.
  std::string out = platform::RedrawRows(laid, 1, 4, 0, platform::Charset::kUtf8);
  EXPECT_EQ(out.find("\x1b[3;1H"), std::string::npos) << testing::PrintToString(out);
  EXPECT_EQ(out.find("\x1b[4;1H"), std::string::npos) << testing::PrintToString(out);
}

// ---- Batched mirroring -----------------------------------------------------

int64_t fakeNow = 0;
int clockReads = 0;

int64_t FakeClock() {
  ++clockReads;
  return fakeNow;
}

class MirrorTest : public ::testing::Test {
 protected:
  static constexpr int kColumns = 20;
  static constexpr int kRows = 5;

  void SetUp() override {
    platform::ResetScreen(kColumns, kRows, kRows - 1, 0,
                          platform::ProfileFor(platform::Adapter::kVga));
    ASSERT_EQ(pipe(fds_), 0);
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    fakeNow = 1'000'000;
    clockReads = 0;
    platform::OpenTestTerminal(fds_[1], FakeClock);
  }
  void TearDown() override {
    platform::CloseTerminal();
    close(fds_[0]);
    close(fds_[1]);
  }

  void Write(int row, int column, std::string_view text) {
    auto memory = platform::VideoMemory(platform::CurrentProfile().screenSegment);
    for (char c : text) {
      size_t at = (static_cast<size_t>(row) * kColumns + column++) * 2;
      memory[at] = static_cast<uint8_t>(c);
      memory[at + 1] = 0x07;
    }
  }

  // What reached the terminal since the last call.
  std::string Sent() {
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds_[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(n));
    terminal_.Play(bytes);
    return bytes;
  }

  int fds_[2] = {-1, -1};
  FakeTerminal terminal_{BlankImage(kColumns, kRows, kRows - 1, 0)};
};

TEST_F(MirrorTest, FirstChangeShowsAtOnceLaterOnesWaitForTheDeadline) {
  Write(0, 0, "a");
  platform::MirrorScreen(false);
  Sent();
  EXPECT_EQ(terminal_.Text(0), "a");

  // Calls 2 ms apart: the second change waits until 30 ms have passed.
  Write(0, 1, "b");
  int drawnAt = 0;
  for (int ms = 2; ms <= 40 && drawnAt == 0; ms += 2) {
    fakeNow += 2000;
    platform::MirrorScreen(false);
    if (!Sent().empty()) drawnAt = ms;
  }
  EXPECT_EQ(drawnAt, 30);
  EXPECT_EQ(terminal_.Text(0), "ab");

  // After a quiet spell the next change shows with the call that made it.
  fakeNow += 500'000;
  Write(0, 2, "c");
  platform::MirrorScreen(false);
  Sent();
  EXPECT_EQ(terminal_.Text(0), "abc");
}

TEST_F(MirrorTest, FrequentCallsLookAtTheClockRarelyAndStillKeepUp) {
  // A counter rewritten per call, one call per microsecond, for 100 ms.
  constexpr int kCalls = 100'000;
  std::string sent;
  for (int i = 1; i <= kCalls; ++i) {
    Write(1, 0, std::to_string(i));
    ++fakeNow;
    platform::MirrorScreen(false);
    if (i % 1000 == 0) sent += Sent();
  }
  sent += Sent();
  EXPECT_LE(clockReads, kCalls / 64 + 8);
  EXPECT_LE(sent.size(), 1000u) << "a draw every 30 ms or so, not one per call";
  int shown = std::stoi(terminal_.Text(1));
  EXPECT_GE(shown, kCalls - 30'000 - 64) << "nothing stays undrawn for long";

  platform::CloseTerminal();
  Sent();
  EXPECT_EQ(terminal_.Text(1), std::to_string(kCalls)) << "the end draws the rest";
}

TEST_F(MirrorTest, CallsWithoutChangesWriteNothing) {
  for (int i = 0; i < 10'000; ++i) {
    fakeNow += 100;
    platform::MirrorScreen(false);
  }
  platform::MirrorScreen(true);
  EXPECT_EQ(Sent(), "");
}

TEST_F(MirrorTest, ForcedDrawDoesNotWaitForTheDeadline) {
  Write(0, 0, "a");
  platform::MirrorScreen(false);
  Write(0, 1, "b");
  platform::MirrorScreen(false);
  EXPECT_EQ(Sent().find('b'), std::string::npos);
  platform::MirrorScreen(true);
  Sent();
  EXPECT_EQ(terminal_.Text(0), "ab");
}

TEST_F(MirrorTest, WindowScrollsReachTheTerminalAsScrolls) {
  Write(0, 0, "top");
  Write(3, 0, "last");
  platform::MirrorScreen(true);
  Sent();
  platform::ScrollUp(0, kRows - 2, 0x07);
  platform::ScrollUp(0, kRows - 2, 0x07);
  Write(3, 0, "new");
  platform::MirrorScreen(true);
  std::string sent = Sent();
  EXPECT_EQ(terminal_.lineScrolls, 2);
  EXPECT_EQ(terminal_.Text(1), "last");
  EXPECT_EQ(terminal_.Text(3), "new");
  EXPECT_EQ(sent.find("last"), std::string::npos) << "scrolled rows are not redrawn";
}

TEST_F(MirrorTest, CloseDrawsTheRestAndLeavesTheTerminalClean) {
  Write(0, 0, "a");
  platform::MirrorScreen(false);
  Write(2, 0, "pending");
  platform::SetCursor(2, 7);
  platform::MirrorScreen(false);
  Sent();
  platform::CloseTerminal();
  std::string sent = Sent();
  EXPECT_EQ(terminal_.Text(2), "pending");
  EXPECT_TRUE(sent.ends_with("\x1b[r\x1b[0m\x1b[?25h\x1b[3;8H")) << testing::PrintToString(sent);
  EXPECT_TRUE(terminal_.cursorVisible);
  terminal_.ExpectShows(platform::ScreenImage{kColumns, kRows, platform::ScreenCells(), 2, 7, {}});

  platform::CloseTerminal();
  Write(0, 0, "z");
  platform::MirrorScreen(true);
  EXPECT_EQ(Sent(), "") << "nothing is written once closed";
}

}  // namespace
