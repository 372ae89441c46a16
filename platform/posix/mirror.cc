// The mirror: the in-memory screen pulled onto the terminal in batches, laid
// out again after a resize or a return to the foreground, and the terminal's
// opening and closing around it. What is sent is made by the renderer.
#include <unistd.h>

#include <algorithm>
#include <new>

#include "platform/draw_pacing.h"
#include "platform/posix/cursor_query.h"
#include "platform/posix/render.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal_kind.h"
#include "platform/posix/terminal_mode.h"
#include "platform/posix/terminal_output.h"
#include "platform/screen.h"
#include "platform/screen_image.h"
#include "platform/terminal.h"

namespace platform {

using namespace posix;

namespace {

constexpr int kMaxSide = 255;  // the BIOS answers sizes in bytes

struct Mirror {
  bool open = false;    // the screen is mirrored
  bool plain = false;   // a plain terminal: console text goes as lines
  bool broken = false;  // the terminal stopped taking output
  bool test = false;    // a test terminal: always in front, no mode, no replies
  int outFd = -1;       // where the drawing goes: standard output
  Charset charset = Charset::kUtf8;
  ScreenImage shown;  // what the terminal shows, as far as we drew it
  ScreenImage model;  // the screen as last drawn
  // The terminal is as large as the screen or larger than 255 rows until the
  // first resize or return.
  RowPlace place;
  // The terminal may no longer show the rows where they were drawn: after a
  // resize, a stop or a spell in the background.
  bool moved = false;
  int seenContinues = 0;
  bool drewLive = false;  // something reached the terminal as a drawing
  int64_t (*clock)() = nullptr;
  DrawPacing pacing;
};

// Hot: MirrorScreen(false) runs once per line copied and only counts this down.
int64_t callsUntilLook = kClosedSkip;
Mirror mirror;

int64_t Now() {
  return mirror.clock != nullptr ? mirror.clock() : SteadyMicroseconds();
}

// A terminal that stops taking output is dropped rather than failing the run:
// the screen the program writes to never fails either.
void WriteToMirror(std::string_view bytes) {
  if (!WriteAll(mirror.outFd, bytes)) mirror.broken = true;
}

// The end bytes for the cursor just drawn: the row below it, or its own row
// when the cursor stands at the start of one.
void UpdateEndBytes() {
  int row = mirror.shown.cursorRow + (mirror.shown.cursorColumn > 0 ? 1 : 0);
  SetEndBytes(std::min(row, mirror.place.rows - 1));
}

// Draws the bytes that make the terminal show `image`.
void Show(std::string_view bytes, ScreenImage image) {
  mirror.shown = std::move(image);
  if (bytes.empty()) return;
  WriteToMirror(bytes);
  mirror.drewLive = true;
  UpdateEndBytes();
}

bool AskCursor(int& row, int& column) {
  return !mirror.test && AskCursorPosition(mirror.outFd, row, column);
}

// Draws the run's rows afresh after a resize or a return, where the terminal
// now has them: in place when the cursor is where it was left, around the
// cursor after a resize (the terminal kept it on the run's row), or below
// what the shell wrote in between.
void Reanchor(const ScreenImage& model) {
  const int oldColumns = mirror.place.columns, oldRows = mirror.place.rows;
  ReadSize(mirror.outFd, mirror.place.columns, mirror.place.rows);
  const bool sizeChanged = mirror.place.columns != oldColumns || mirror.place.rows != oldRows;
  int row = std::min(mirror.shown.cursorRow, mirror.place.rows - 1);
  int column = mirror.shown.cursorColumn;
  const bool known = AskCursor(row, column);
  const bool untouched = !sizeChanged && known && row == mirror.shown.cursorRow &&
                         column == mirror.shown.cursorColumn && mirror.drewLive;
  mirror.moved = false;
  if (untouched && !mirror.place.laidOut) {
    ScreenImage placed = PlaceScreen(mirror.place, model, mirror.shown);
    std::string bytes = RedrawRows(placed, mirror.place.first + mirror.place.offset,
                                   placed.cursorRow, 0, mirror.charset);
    Show(bytes, std::move(placed));
    return;
  }
  if (!untouched) {
    mirror.place.laidOut = true;
    if (sizeChanged) {
      mirror.place.top = row -
                         LaidHeight(mirror.place, model, mirror.place.first, model.cursorRow - 1) -
                         model.cursorColumn / mirror.place.columns;
    } else {
      mirror.place.top = known && column > 0 ? row + 1 : row;
    }
  }
  // Room for every row above the bottom one, which stays free.
  const int scroll = MakeRoom(mirror.place, model);
  const int height = LaidHeight(mirror.place, model, mirror.place.first, model.cursorRow);
  ScreenImage laid = LayRows(model, mirror.place.first, mirror.place.top,
                             MakeBlankImage(mirror.place.columns, mirror.place.rows));
  std::string bytes =
      RedrawRows(laid, mirror.place.top, mirror.place.top + height - 1, scroll, mirror.charset);
  Show(bytes, std::move(laid));
}

// Whether the run may draw now; notes a stop or a resize for the next draw.
bool MayDraw() {
  if (mirror.test) return true;
  if (!MayWriteToTerminal()) {
    mirror.moved = true;
    return false;
  }
  if (!ModeTaken()) TakeWantedMode();
  if (Continues() != mirror.seenContinues) {
    mirror.seenContinues = Continues();
    mirror.moved = true;
  }
  if (TakeResize()) mirror.moved = true;
  return true;
}

void Draw(int64_t now) {
  const bool signalled = ResizePending() || Continues() != mirror.seenContinues;
  int bottom = 0;
  int scrolled = TakeScrolledLines(bottom);
  if (scrolled == 0 && !signalled && !mirror.moved && ScreenMatches(mirror.model)) {
    NoteDraw(mirror.pacing, now, false);
    return;
  }
  NoteDraw(mirror.pacing, now, true);
  ScreenImage model = TakeScreenImage();
  TrackFirstRow(mirror.place, scrolled, bottom, model);
  if (!MayDraw()) {
    mirror.model = std::move(model);
    return;
  }
  if (mirror.place.columns < 1 || mirror.place.rows < 2) return;
  if (mirror.moved) {
    Reanchor(model);
  } else if (mirror.place.laidOut) {
    // Rows that would reach the bottom row scroll the terminal up instead.
    const int scroll = MakeRoom(mirror.place, model);
    ScreenImage base = mirror.shown;
    ScrollRows(base, scroll, 0, mirror.place.rows - 1);
    ScreenImage laid = PlaceScreen(mirror.place, model, base);
    std::string bytes =
        RenderScreen(mirror.shown, laid, scroll, mirror.place.rows - 1, mirror.charset);
    Show(bytes, std::move(laid));
  } else {
    ScreenImage placed = PlaceScreen(mirror.place, model, mirror.shown);
    std::string bytes = RenderScreen(mirror.shown, placed, scrolled, bottom + mirror.place.offset,
                                     mirror.charset, mirror.place.offset);
    Show(bytes, std::move(placed));
  }
  mirror.model = std::move(model);
}

void LookAndDraw(bool force) {
  if (!mirror.open || mirror.broken) {
    callsUntilLook = kClosedSkip;
    return;
  }
  int64_t now = Now();
  if (!force && !DrawDue(mirror.pacing, now, callsUntilLook) && !ResizePending() &&
      Continues() == mirror.seenContinues)
    return;
  Draw(now);
}

void StartMirror(int outFd, int columns, int rows, const ScreenImage& model) {
  mirror.open = true;
  mirror.outFd = outFd;
  mirror.place.columns = columns;
  mirror.place.rows = rows;
  // The terminal's content is unknown and stays: only cells the program
  // changes are drawn, against a first image of blanks.
  mirror.shown = MakeBlankImage(columns, rows);
  mirror.shown.cursorRow = std::min(model.cursorRow + mirror.place.offset, rows - 1);
  mirror.shown.cursorColumn = model.cursorColumn;
  mirror.model = model;
  mirror.place.first = model.cursorRow;
  mirror.seenContinues = Continues();
  callsUntilLook = StartPacing(mirror.pacing, Now());
}

}  // namespace

TerminalKind OpenTerminal(int& columns, int& rows, int& cursorRow, int& cursorColumn) {
  if (isatty(1) != 1) return TerminalKind::kNone;
  CloseTerminal();
  mirror = Mirror();
  mirror.outFd = 1;
  mirror.charset = LocaleCharset();
  OpenControllingTerminal();
  PutOutputUnderJobControl(ControllingTerminal() >= 0 && IsControllingTerminal(1));
  int terminalColumns = 80, terminalRows = 25;
  ReadSize(1, terminalColumns, terminalRows);
  WantMode(kRunMode);
  if (DumbTerminal() || terminalColumns < kLeastLiveColumns || terminalRows < kLeastLiveRows) {
    // Lines as to a file, as wide as the terminal.
    mirror.plain = true;
    columns = std::min(terminalColumns, kMaxSide);
    rows = 25;
    cursorRow = rows - 1;
    cursorColumn = 0;
    return TerminalKind::kPlain;
  }
  columns = std::min(terminalColumns, kMaxSide);
  rows = std::min(terminalRows, kMaxSide);
  int row = terminalRows - 1, column = 0;
  if (!MayWriteToTerminal()) {
    // Started in the background: nothing is drawn until the run is in front.
    mirror.moved = true;
  } else {
    AskCursor(row, column);
  }
  row = std::clamp(row, 0, terminalRows - 1);
  // A terminal of more than 255 rows holds the screen from the cursor's row
  // down, or in its lowest 255 rows when the cursor is lower.
  mirror.place.offset = std::min(row, terminalRows - rows);
  cursorRow = row - mirror.place.offset;
  cursorColumn = std::clamp(column, 0, columns - 1);
  ScreenImage model = MakeBlankImage(columns, rows);
  model.cursorRow = cursorRow;
  model.cursorColumn = cursorColumn;
  StartMirror(1, terminalColumns, terminalRows, model);
  mirror.shown.cursorColumn = column;
  return TerminalKind::kLive;
}

bool PlainTerminal() {
  return mirror.plain;
}

Charset TerminalCharset() {
  return mirror.charset;
}

std::string PlainTerminalText(std::string_view bytes) {
  // No mirror looks at the terminal here: a run brought to the foreground
  // takes its mode with its next line.
  if (CurrentWantedMode() != kNoMode && !ModeTaken()) TakeWantedMode();
  if (!bytes.empty()) NotePlainLineOpen(bytes.back() != '\n');
  return LineText(bytes, mirror.charset);
}

void OpenTestTerminal(int fd, int64_t (*clock)()) {
  mirror = Mirror();
  mirror.test = true;
  mirror.clock = clock;
  ScreenImage screen = TakeScreenImage();
  StartMirror(fd, screen.columns, screen.rows, screen);
  // The terminal shows blanks: a screen that already holds text is drawn.
  mirror.model = MakeBlankImage(screen.columns, screen.rows);
}

void MirrorScreen(bool force) {
  if (!force && --callsUntilLook > 0) return;
  LookAndDraw(force);
}

namespace {

void DrawLastTime() {
  Draw(Now());
  if (mirror.test || MayWriteToTerminal()) {
    std::string tail = "\x1b[r\x1b[0m\x1b[?25h\x1b[";
    tail += std::to_string(mirror.shown.cursorRow + 1) + ';' +
            std::to_string(mirror.shown.cursorColumn + 1) + 'H';
    WriteToMirror(tail);
  } else {
    // In the background the rows cannot be drawn where they belong: what
    // the run shows goes out as text, as any background job's output.
    ScreenImage model = TakeScreenImage();
    int last = model.cursorRow;
    if (model.cursorColumn == 0 && last > mirror.place.first) --last;
    WriteToMirror("\r\n" + PlainRows(model, mirror.place.first, last, mirror.charset));
  }
}

// The mirror closed; what was typed or answered during the run dropped and
// the user's mode back (a run in the background never changed either).
void ReleaseTerminal() {
  mirror.open = false;
  ClearEndBytes();
  callsUntilLook = kClosedSkip;
  if (!mirror.test && ControllingTerminal() >= 0) ReleaseMode(true);
  mirror.broken = false;
  mirror.plain = false;
}

}  // namespace

void CloseTerminal() {
  if (mirror.open && !mirror.broken) {
    try {
      DrawLastTime();
    } catch (const std::bad_alloc&) {
      // No memory for the last image: the end bytes of the last draw need none.
      LeaveTerminalInSignal();
    }
  }
  if (!mirror.test && ControllingTerminal() >= 0) ReadLateReply();
  ReleaseTerminal();
}

void AbandonTerminal() {
  if (mirror.open && !mirror.broken) LeaveTerminalInSignal();
  ReleaseTerminal();
}

}  // namespace platform
