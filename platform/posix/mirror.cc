// The POSIX terminal under the shared mirror: its opening and closing, the
// size and cursor asked of it, job control's say on when it may be drawn on,
// and the draws sent to it as bytes made by the renderer.
#include "platform/mirror.h"

#include <unistd.h>

#include <string>

#include "platform/host_mirror.h"
#include "platform/posix/cursor_query.h"
#include "platform/posix/render.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal_kind.h"
#include "platform/posix/terminal_mode.h"
#include "platform/posix/terminal_output.h"
#include "platform/screen_image.h"
#include "platform/terminal.h"
#include "platform/testing.h"

namespace platform {

using namespace posix;

namespace {

struct Terminal {
  bool test = false;  // a test terminal: always in front, no mode, no replies
  int outFd = -1;     // where the drawing goes: standard output
  Charset charset = Charset::kUtf8;
  int seenContinues = 0;
};

Terminal terminal;

// False once the run has been stopped and brought back since this draw was
// allowed: the shell may have written where the draw's rows are.
bool SameStretch() {
  return terminal.test || Continues() == terminal.seenContinues;
}

// Writes a draw's bytes; the end bytes follow the cursor just drawn. A stop
// can land inside the write (a slow terminal takes it in pieces): the rest
// is dropped, or it would go over what the shell wrote meanwhile and put
// the cursor back on the run's rows, where the next draw would take them
// for untouched. That draw finds the run's rows afresh instead.
host::DrawResult Send(std::string_view bytes, const ScreenImage& now) {
  if (bytes.empty()) return host::DrawResult::kNothingSent;
  const bool taken = WriteAll(terminal.outFd, bytes, SameStretch);
  SetEndBytes(RowAfterRun(now));
  return taken ? host::DrawResult::kSent : host::DrawResult::kLost;
}

}  // namespace

namespace host {

// The bottom row stays free, so one row leaves none to draw on.
const int kLeastDrawnRows = 2;

void ReadSize(int& columns, int& rows) {
  posix::ReadSize(terminal.outFd, columns, rows);
}

bool AskCursor(int& row, int& column) {
  return !terminal.test && AskCursorPosition(terminal.outFd, row, column);
}

bool TerminalChanged(bool) {
  return ResizePending() || Continues() != terminal.seenContinues;
}

DrawAccess MayDraw(bool& moved) {
  if (terminal.test) return DrawAccess::kDraw;
  if (!MayWriteToTerminal()) {
    moved = true;
    return DrawAccess::kHold;
  }
  if (!ModeTaken()) TakeWantedMode();
  if (Continues() != terminal.seenContinues) {
    terminal.seenContinues = Continues();
    moved = true;
  }
  if (TakeResize()) moved = true;
  return DrawAccess::kDraw;
}

Scroll ReplayedScroll(int lines, int top, int bottom, int) {
  return {lines, top, bottom};  // a scrolling region of any rows
}

DrawResult DrawChange(const ScreenImage& shown, const ScreenImage& now, const Scroll& scroll) {
  return Send(RenderScreen(shown, now, scroll.lines, scroll.bottom, terminal.charset, scroll.top),
              now);
}

DrawResult DrawRows(const ScreenImage& now, int first, int last, int scrollLines) {
  return Send(RedrawRows(now, first, last, scrollLines, terminal.charset), now);
}

void FinishDrawing(const ScreenImage& shown, int first) {
  if (terminal.test || MayWriteToTerminal()) {
    std::string tail = "\x1b[r\x1b[0m\x1b[?25h\x1b[";
    tail +=
        std::to_string(shown.cursorRow + 1) + ';' + std::to_string(shown.cursorColumn + 1) + 'H';
    WriteAll(terminal.outFd, tail);
  } else {
    // In the background the rows cannot be drawn where they belong: what
    // the run shows goes out as text, as any background job's output.
    ScreenImage model = TakeScreenImage();
    int last = model.cursorRow;
    if (model.cursorColumn == 0 && last > first) --last;
    WriteAll(terminal.outFd, "\r\n" + PlainRows(model, first, last, terminal.charset));
  }
}

void LeaveTerminal(const ScreenImage&) {
  LeaveTerminalInSignal();  // the end bytes of the last draw need no memory
}

}  // namespace host

TerminalKind OpenTerminal(int& columns, int& rows, int& cursorRow, int& cursorColumn) {
  if (isatty(1) != 1) return TerminalKind::kNone;
  CloseTerminal();
  terminal = Terminal();
  terminal.outFd = 1;
  terminal.charset = LocaleCharset();
  terminal.seenContinues = Continues();
  OpenControllingTerminal();
  PutOutputUnderJobControl(ControllingTerminal() >= 0 && IsControllingTerminal(1));
  WantMode(kRunMode);
  return OpenMirror(!DumbTerminal(), columns, rows, cursorRow, cursorColumn);
}

std::string PlainTerminalText(std::string_view bytes) {
  // No mirror looks at the terminal here: a run brought to the foreground
  // takes its mode with its next line.
  if (CurrentWantedMode() != kNoMode && !ModeTaken()) TakeWantedMode();
  if (!bytes.empty()) NotePlainLineOpen(bytes.back() != '\n');
  return LineText(bytes, terminal.charset);
}

void OpenTestTerminal(int fd, int64_t (*clock)()) {
  terminal = Terminal();
  terminal.test = true;
  terminal.outFd = fd;
  terminal.seenContinues = Continues();
  OpenTestMirror(clock);
}

namespace {

// The user's mode back (a run in the background never changed it); what
// was typed meanwhile is the shell's.
void ReleaseTerminal() {
  ClearEndBytes();
  if (!terminal.test && ControllingTerminal() >= 0) ReleaseMode();
}

}  // namespace

void CloseTerminal() {
  CloseMirror();
  if (!terminal.test && ControllingTerminal() >= 0) ReadLateReply();
  ReleaseTerminal();
}

void AbandonTerminal() {
  AbandonMirror();
  ReleaseTerminal();
}

}  // namespace platform
