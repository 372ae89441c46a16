// The POSIX terminal under the shared mirror: its opening and closing, the
// size and cursor asked of it, job control's say on when it may be drawn on,
// and the draws sent to it as bytes made by the renderer.
#include "platform/host_terminal.h"

#include <unistd.h>

#include <string>

#include "platform/mirror.h"
#include "platform/posix/cursor_query.h"
#include "platform/posix/host_terminal.h"
#include "platform/posix/render.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal_kind.h"
#include "platform/posix/terminal_mode.h"
#include "platform/posix/terminal_output.h"
#include "platform/screen_image.h"
#include "platform/terminal.h"

namespace platform {

using namespace posix;

namespace {

class PosixTerminal final : public HostTerminal {
 public:
  int outFd = -1;  // where the drawing goes
  Charset charset = Charset::kUtf8;
  int seenContinues = 0;

  // The bottom row stays free, so one row leaves none to draw on.
  int LeastDrawnRows() const override { return 2; }

  void ReadSize(int& columns, int& rows) override { posix::ReadSize(outFd, columns, rows); }

  bool AskCursor(int& row, int& column, int& columns, int& rows) override {
    CursorAnswer answer;
    if (!AskCursorPosition(outFd, answer)) return false;
    row = answer.row;
    column = answer.column;
    columns = answer.columns;
    rows = answer.rows;
    return true;
  }

  bool Changed(bool) override { return ResizePending() || Continues() != seenContinues; }

  DrawAccess PrepareDraw() override {
    if (!MayWriteToTerminal()) return DrawAccess::kHold;
    if (!ModeTaken()) TakeWantedMode();
    return DrawAccess::kDraw;
  }

  TerminalChange TakeChange() override {
    TerminalChange change = TerminalChange::kNone;
    if (TakeResize()) change = TerminalChange::kResized;
    if (Continues() != seenContinues) {
      seenContinues = Continues();
      change = TerminalChange::kReturned;
    }
    return change;
  }

  TerminalScroll ReplayedScroll(int lines, int top, int bottom, int) override {
    return {lines, top, bottom};  // a scrolling region of any rows
  }

  DrawResult DrawChange(const ScreenImage& shown, const ScreenImage& now,
                        const TerminalScroll& scroll) override {
    return Send(RenderScreen(shown, now, scroll.lines, scroll.bottom, charset, scroll.top), now);
  }

  DrawResult DrawRows(const ScreenImage& now, int first, int last, int scrollLines) override {
    return Send(RedrawRows(now, first, last, scrollLines, charset), now);
  }

  // The write that ends a run in the background would stop it, and the
  // plain lines planned before the stop would then go out in front, a
  // line below the shell's. Stopped first, the run finds itself in front
  // and draws its rows afresh below what the shell wrote.
  void WaitToWrite() override {
    while (!MayWriteToTerminal() && BackgroundWritesStop() && StopAsBackgroundWrite()) {
    }
  }

  void FinishDrawing(const ScreenImage& shown, int first) override;

  void Leave(const ScreenImage&) override {
    LeaveTerminalInSignal();  // the end bytes of the last draw need no memory
  }

 private:
  DrawResult Send(std::string_view bytes, const ScreenImage& now);
};

PosixTerminal terminal;

// False once the run has been stopped and brought back since this draw was
// allowed: the shell may have written where the draw's rows are.
bool SameStretch() {
  return Continues() == terminal.seenContinues;
}

// Writes a draw's bytes; the end bytes follow the cursor just drawn. A stop
// can land inside the write (a slow terminal takes it in pieces): the rest
// is dropped, or it would go over what the shell wrote meanwhile and put
// the cursor back on the run's rows, where the next draw would take them
// for untouched. That draw finds the run's rows afresh instead.
DrawResult PosixTerminal::Send(std::string_view bytes, const ScreenImage& now) {
  if (bytes.empty()) return DrawResult::kNothingSent;
  const bool taken = WriteAll(outFd, bytes, SameStretch);
  SetEndBytes(RowAfterRun(now));
  return taken ? DrawResult::kSent : DrawResult::kLost;
}

void PosixTerminal::FinishDrawing(const ScreenImage& shown, int first) {
  if (MayWriteToTerminal()) {
    std::string tail = "\x1b[r\x1b[0m\x1b[?25h\x1b[";
    tail +=
        std::to_string(shown.cursorRow + 1) + ';' + std::to_string(shown.cursorColumn + 1) + 'H';
    WriteAll(outFd, tail);
  } else {
    // In the background the rows cannot be drawn where they belong: what
    // the run shows goes out as text, as any background job's output.
    ScreenImage model = TakeScreenImage();
    int last = model.cursorRow;
    if (model.cursorColumn == 0 && last > first) --last;
    WriteAll(outFd, "\r\n" + PlainRows(model, first, last, charset));
  }
}

// The user's mode back (a run in the background never changed it); what
// was typed meanwhile is the shell's.
void ReleaseTerminal() {
  ClearEndBytes();
  if (ControllingTerminal() >= 0) ReleaseMode();
}

}  // namespace

HostTerminal& posix::TerminalOn(int fd, Charset charset) {
  terminal = PosixTerminal();
  terminal.outFd = fd;
  terminal.charset = charset;
  terminal.seenContinues = Continues();
  PutOutputUnderJobControl(ControllingTerminal() >= 0 && IsControllingTerminal(fd));
  return terminal;
}

HostTerminal* OpenTerminal(bool& drawable) {
  if (isatty(1) != 1) return nullptr;
  CloseTerminal();
  OpenControllingTerminal();
  HostTerminal& opened = TerminalOn(1, LocaleCharset());
  WantMode(kRunMode);
  drawable = !DumbTerminal();
  return &opened;
}

std::string PlainTerminalText(std::string_view bytes) {
  // No mirror looks at the terminal here: a run brought to the foreground
  // takes its mode with its next line.
  if (CurrentWantedMode() != kNoMode && !ModeTaken()) TakeWantedMode();
  if (!bytes.empty()) NotePlainLineOpen(bytes.back() != '\n');
  return LineText(bytes, terminal.charset);
}

void CloseTerminal() {
  CloseMirror();
  if (ControllingTerminal() >= 0) ReadLateReply();
  ReleaseTerminal();
}

void AbandonTerminal() {
  AbandonMirror();
  ReleaseTerminal();
}

}  // namespace platform
