// The in-memory screen as an image, and where the run's rows stand on a
// terminal or console window: the part of the mirror that both hosts share.
#pragma once

#include "platform/render.h"

namespace platform {

// The screen as it is now, cursor included.
ScreenImage TakeScreenImage();
// True when the screen is still what `image` holds.
bool ScreenMatches(const ScreenImage& image);

// Where the run's rows stand: until the first resize or return every screen
// row r is terminal row r + offset; from then on (laidOut) the rows from
// `first` on are laid out from terminal row `top`, wrapped at the width.
struct RowPlace {
  int columns = 0;  // the terminal's size
  int rows = 0;
  bool laidOut = false;
  int offset = 0;
  int first = 0;  // the screen row of the run's first row
  int top = 0;
};

// Terminal rows that screen rows from..to take, wrapped at the width.
int LaidHeight(const RowPlace& place, const ScreenImage& model, int from, int to);

// The run's rows on `base`, the terminal's image: laid out, or each screen
// row at its place.
ScreenImage PlaceScreen(const RowPlace& place, const ScreenImage& model, const ScreenImage& base);

// Follows the run's first row, which the window's scrolls carry up and the
// cursor may move above; laid-out rows keep their terminal rows through a
// scroll and gain rows above for the cursor.
void TrackFirstRow(RowPlace& place, int scrolled, int bottom, const ScreenImage& model);

// Lines the laid-out rows must scroll the terminal so that they stay above
// its bottom row, which stays free; `top` follows.
int MakeRoom(RowPlace& place, const ScreenImage& model);

}  // namespace platform
