// What each host gives the shared mirror (mirror.cc): its terminal or console
// window as an object, the way HostFiles is its files, so that the mirror only
// calls down into it and tests can hand it a terminal of their own. Rows and
// columns are 0-based, in terminal cells.
#pragma once

#include "platform/screen_image.h"

namespace platform {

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

// What changed under the run's rows since the last look.
enum class TerminalChange {
  kNone,
  kResized,
  kReturned,  // back from a stop, perhaps resized as well: the shell may have written
};

// Rows top..bottom of the terminal move up `lines`.
struct TerminalScroll {
  int lines = 0;
  int top = 0;
  int bottom = 0;
};

class HostTerminal {
 public:
  virtual ~HostTerminal() = default;

  // A terminal fewer rows high is not drawn on.
  virtual int LeastDrawnRows() const = 0;

  // The terminal's size; left as it is where the terminal does not tell.
  virtual void ReadSize(int& columns, int& rows) = 0;

  // Where the terminal's cursor stands, and the size its cells have at that
  // moment, which a terminal that reflows its cells before it tells the new
  // size has before ReadSize does; false, the arguments left alone, when it
  // cannot be asked.
  virtual bool AskCursor(int& row, int& column, int& columns, int& rows) = 0;

  // Whether the terminal may have changed under the run's rows since the
  // last draw: resized, or back from a stop or the background. Between draws
  // (`atDraw` false) only what the host was told of counts, which costs
  // nothing; at a draw the host may ask the terminal itself.
  virtual bool Changed(bool atDraw) = 0;

  // Whether the run may draw now; where it may, the terminal is made ready
  // for it first (a POSIX terminal gets the run's mode back).
  virtual DrawAccess PrepareDraw() = 0;

  // Whether the terminal was resized or the run came back from a stop since
  // the last call: the terminal may no longer show the rows where they were
  // drawn. Each change is told once.
  virtual TerminalChange TakeChange() = 0;

  // The scroll that the terminal, `rows` high, makes for `lines` lines of
  // its rows top..bottom: the same where it can scroll those rows alone,
  // else one of all its rows or none.
  virtual TerminalScroll ReplayedScroll(int lines, int top, int bottom, int rows) = 0;

  // Turns the terminal from showing `shown` into showing `now` (both of its
  // size), `scroll` made first.
  virtual DrawResult DrawChange(const ScreenImage& shown, const ScreenImage& now,
                                const TerminalScroll& scroll) = 0;

  // Draws rows first..last of `now` afresh, whatever the terminal showed
  // there, after `scrollLines` lines of the whole terminal scrolled up to
  // make room; the cursor goes to now's.
  virtual DrawResult DrawRows(const ScreenImage& now, int first, int last, int scrollLines) = 0;

  // Before the last draw of a run: where the host stops a run in the
  // background that writes to the terminal (stty tostop), the run stops now,
  // until it is continued, so that brought to the front it ends as a run in
  // front does rather than with output planned in the background.
  virtual void WaitToWrite() = 0;

  // After the last draw of a run, with `shown` on the terminal and the run's
  // rows from screen row `first` on: the terminal as the user gets it back.
  virtual void FinishDrawing(const ScreenImage& shown, int first) = 0;

  // The same without memory to spare: the cursor below the run's rows.
  virtual void Leave(const ScreenImage& shown) = 0;
};

}  // namespace platform
