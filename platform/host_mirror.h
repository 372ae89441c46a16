// What each host gives the shared mirror (mirror.cc): the size and cursor of
// its terminal or console window, whether the run may draw there and whether
// the terminal changed under the run's rows, the scrolls it can replay, and
// the writes that draw. Rows and columns are 0-based, in terminal cells.
#pragma once

#include "platform/screen_image.h"

namespace platform::host {

// Rows top..bottom of the terminal move up `lines`.
struct Scroll {
  int lines = 0;
  int top = 0;
  int bottom = 0;
};

enum class DrawAccess {
  kDraw,  // the run may draw now
  kHold,  // not now (in the background): nothing is drawn until it may again
  kLost,  // the terminal no longer answers: nothing is drawn again
};

enum class DrawResult {
  kNothingSent,  // the terminal already showed it
  kSent,
  kLost,  // the terminal stopped taking output
};

// A terminal fewer rows high is not drawn on.
extern const int kLeastDrawnRows;

// The terminal's size; left as it is where the terminal does not tell.
void ReadSize(int& columns, int& rows);

// Where the terminal's cursor stands; false, the arguments left alone, when
// it cannot be asked.
bool AskCursor(int& row, int& column);

// Whether the terminal may have changed under the run's rows since the last
// draw: resized, or back from a stop or the background. Between draws
// (`atDraw` false) only what the host was told of counts, which costs
// nothing; at a draw the host may ask the terminal itself.
bool TerminalChanged(bool atDraw);

// Whether the run may draw now; sets `moved` when the terminal may no longer
// show the rows where they were drawn.
DrawAccess MayDraw(bool& moved);

// The scroll that the terminal, `rows` high, makes for `lines` lines of its
// rows top..bottom: the same where it can scroll those rows alone, else one
// of all its rows or none.
Scroll ReplayedScroll(int lines, int top, int bottom, int rows);

// Turns the terminal from showing `shown` into showing `now` (both of its
// size), `scroll` made first.
DrawResult DrawChange(const ScreenImage& shown, const ScreenImage& now, const Scroll& scroll);

// Draws rows first..last of `now` afresh, whatever the terminal showed there,
// after `scrollLines` lines of the whole terminal scrolled up to make room;
// the cursor goes to now's.
DrawResult DrawRows(const ScreenImage& now, int first, int last, int scrollLines);

// After the last draw of a run, with `shown` on the terminal and the run's
// rows from screen row `first` on: the terminal as the user gets it back.
void FinishDrawing(const ScreenImage& shown, int first);

// The same without memory to spare: the cursor below the run's rows.
void LeaveTerminal(const ScreenImage& shown);

}  // namespace platform::host
