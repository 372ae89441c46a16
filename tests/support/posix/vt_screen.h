// A small VT100 model for the tests of what the terminal mirror sends: it
// understands exactly the sequences the mirror may send and fails the test
// on any other byte below 20h, so a control byte of a file that slips
// through, or a sequence the renderer gets wrong, shows up.
//
//   VtScreen terminal(shown);               // showing an image exactly
//   terminal.Play(RenderScreen(shown, now, 0, 0));
//   terminal.ExpectShows(now);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_image.h"

class VtScreen {
 public:
  struct Cell {
    std::string glyph;
    uint8_t attribute;
  };

  // A terminal showing `image` exactly, cursor included.
  explicit VtScreen(const platform::ScreenImage& image);
  // A terminal with content we know nothing about: every cell holds `junk`.
  VtScreen(int columns, int rows, const std::string& junk);

  void Play(std::string_view bytes);

  // Expects the terminal to show `image` exactly, left in a clean state.
  void ExpectShows(const platform::ScreenImage& image) const;

  // The glyphs of one row, trailing blanks removed.
  std::string Text(int row) const;

  int cellsWritten = 0;
  int blanksRewritten = 0;   // of cellsWritten
  bool wrapAllowed = false;  // a glyph after the last column goes on below
  int lineScrolls = 0;
  bool cursorVisible = false;  // unknown until a sequence says so

 private:
  size_t Index(int row, int column) const { return static_cast<size_t>(row) * columns_ + column; }
  uint8_t Pen() const;
  void Fail(const std::string& what, std::string_view bytes, size_t at);
  // Returns the index after the sequence, or npos after a failure.
  size_t PlayEscape(std::string_view bytes, size_t at);
  bool PlaySgr(const std::vector<int>& values);
  // ESC D: down one row, or scroll the region at its bottom margin.
  void ScrollOrMoveDown();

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
