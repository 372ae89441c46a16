// The Windows console under the shared mirror: its modes taken and put back,
// the window's size and cursor asked of the console, and the draws written
// as cells and attributes at their rows. What a draw writes is planned by
// the pure PlanConsoleDraw (console_draw.h).
#include "platform/host_terminal.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/mirror.h"
#include "platform/screen_image.h"
#include "platform/terminal.h"
#include "platform/windows/console_draw.h"

namespace platform {
namespace {

struct Console {
  HANDLE out = INVALID_HANDLE_VALUE;
  bool haveMode = false;
  DWORD savedMode = 0;  // the user's output mode, put back at the end
  HANDLE in = INVALID_HANDLE_VALUE;
  bool haveInputMode = false;
  DWORD savedInputMode = 0;  // and input mode
  // The console's answer at the last look, and whether its window has
  // another size than the mirror was told.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  bool answered = false;
  bool resized = false;
  int columns = 0;  // the window's size as last told
  int rows = 0;
  // The buffer cell where the window's top left stood when the rows were
  // placed: the rows stay where they were drawn while the user scrolls the
  // window back.
  int originX = 0;
  int originY = 0;
};

Console console;

COORD CellAt(int row, int column) {
  return {static_cast<SHORT>(console.originX + column), static_cast<SHORT>(console.originY + row)};
}

// Console output scrolls the window: newlines written on its bottom row
// move its rows into the history, as the user's own output does.
bool ScrollWindow(int lines) {
  SetConsoleCursorPosition(console.out, CellAt(console.rows - 1, 0));
  std::wstring newlines(static_cast<size_t>(lines), L'\n');
  DWORD written = 0;
  if (!WriteConsoleW(console.out, newlines.data(), static_cast<DWORD>(lines), &written, nullptr))
    return false;
  // Where the buffer had room below, the window moved down; at its end the
  // buffer's contents moved up instead.
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(console.out, &info))
    console.originY = std::max(info.dwCursorPosition.Y - (console.rows - 1), 0);
  return true;
}

// `lost`: the console already stopped taking output before the cells.
DrawResult Execute(const ConsoleDraw& draw, bool lost = false) {
  if (draw.scrollLines > 0 && !ScrollWindow(draw.scrollLines)) lost = true;
  std::vector<CHAR_INFO> cells;
  for (const ConsoleRun& run : draw.runs) {
    if (lost) return DrawResult::kLost;
    cells.resize(run.cells.size());
    for (size_t i = 0; i < run.cells.size(); ++i) {
      cells[i].Char.UnicodeChar = run.cells[i].glyph;
      cells[i].Attributes = run.cells[i].attribute;
    }
    const auto count = static_cast<SHORT>(cells.size());
    COORD from = CellAt(run.row, run.column);
    SMALL_RECT area{from.X, from.Y, static_cast<SHORT>(from.X + count - 1), from.Y};
    if (!WriteConsoleOutputW(console.out, cells.data(), {count, 1}, {0, 0}, &area)) lost = true;
  }
  SetConsoleCursorPosition(console.out, CellAt(draw.cursorRow, draw.cursorColumn));
  return lost ? DrawResult::kLost : DrawResult::kSent;
}

int WindowColumns(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  return info.srWindow.Right - info.srWindow.Left + 1;
}

int WindowRows(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  return info.srWindow.Bottom - info.srWindow.Top + 1;
}

class ConsoleTerminal final : public HostTerminal {
 public:
  // A window of any height is drawn on.
  int LeastDrawnRows() const override { return 1; }
  void ReadSize(int& columns, int& rows) override;
  bool AskCursor(int& row, int& column, int& columns, int& rows) override;
  bool Changed(bool atDraw) override;
  DrawAccess PrepareDraw() override;
  TerminalChange TakeChange() override;
  TerminalScroll ReplayedScroll(int lines, int top, int bottom, int rows) override;
  DrawResult DrawChange(const ScreenImage& shown, const ScreenImage& now,
                        const TerminalScroll& scroll) override;
  DrawResult DrawRows(const ScreenImage& now, int first, int last, int scrollLines) override;
  void WaitToWrite() override {}  // a console never stops its programs
  void FinishDrawing(const ScreenImage& shown, int first) override;
  void Leave(const ScreenImage& shown) override;
};

ConsoleTerminal consoleTerminal;

// From the console's last answer.
void ConsoleTerminal::ReadSize(int& columns, int& rows) {
  const CONSOLE_SCREEN_BUFFER_INFO& info = console.info;
  columns = console.columns = WindowColumns(info);
  rows = console.rows = WindowRows(info);
  console.originX = info.srWindow.Left;
  console.originY = info.srWindow.Top;
  // A window scrolled away from the cursor: the rows go where the cursor is.
  if (info.dwCursorPosition.Y < info.srWindow.Top || info.dwCursorPosition.Y > info.srWindow.Bottom)
    console.originY = std::max(info.dwCursorPosition.Y - (rows - 1), 0);
}

// Where ReadSize placed the window, from the same answer of the console.
bool ConsoleTerminal::AskCursor(int& row, int& column, int& columns, int& rows) {
  const CONSOLE_SCREEN_BUFFER_INFO& info = console.info;
  columns = WindowColumns(info);
  rows = WindowRows(info);
  row = info.dwCursorPosition.Y - console.originY;
  column = std::clamp(info.dwCursorPosition.X - console.originX, 0, WindowColumns(info) - 1);
  return true;
}

// The console tells of a resized window only to a program that reads its
// input: each draw asks for the window's size instead.
bool ConsoleTerminal::Changed(bool atDraw) {
  if (!atDraw) return false;
  console.answered = GetConsoleScreenBufferInfo(console.out, &console.info) != 0;
  console.resized = console.answered && (WindowColumns(console.info) != console.columns ||
                                         WindowRows(console.info) != console.rows);
  return !console.answered || console.resized;
}

// A console has no background: whoever has it may draw on it.
DrawAccess ConsoleTerminal::PrepareDraw() {
  return console.answered ? DrawAccess::kDraw : DrawAccess::kLost;
}

TerminalChange ConsoleTerminal::TakeChange() {
  const bool resized = console.resized;
  console.resized = false;
  return resized ? TerminalChange::kResized : TerminalChange::kNone;
}

// The console scrolls only its whole window. The screen's console window
// is every row but the bottom one, so a scroll of it is one of the
// window's, whose bottom row is drawn again after it.
TerminalScroll ConsoleTerminal::ReplayedScroll(int lines, int top, int bottom, int rows) {
  return {WindowScrollLines(lines, top, bottom, rows), 0, rows - 1};
}

DrawResult ConsoleTerminal::DrawChange(const ScreenImage& shown, const ScreenImage& now,
                                       const TerminalScroll& scroll) {
  return Execute(PlanConsoleDraw(shown, now, scroll.lines));
}

DrawResult ConsoleTerminal::DrawRows(const ScreenImage& now, int first, int last, int scrollLines) {
  const bool lost = scrollLines > 0 && !ScrollWindow(scrollLines);
  return Execute(PlanConsoleDraw(now, now, 0, first, last), lost);
}

// The last draw left the cursor where the run's own would be.
void ConsoleTerminal::FinishDrawing(const ScreenImage&, int) {}

// The cursor below the run's last row, or on it at the start of a line.
void ConsoleTerminal::Leave(const ScreenImage& shown) {
  SetConsoleCursorPosition(console.out, CellAt(RowAfterRun(shown), 0));
}

// The user's modes back.
void ReleaseConsole() {
  if (console.haveMode) SetConsoleMode(console.out, console.savedMode);
  // Keys typed during the run stay for the shell, as on Linux.
  if (console.haveInputMode) SetConsoleMode(console.in, console.savedInputMode);
  console = Console();
}

}  // namespace

HostTerminal* OpenTerminal(bool& drawable) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out, &info)) return nullptr;
  CloseTerminal();
  console.out = out;
  console.info = info;
  console.answered = true;
  // Newlines must scroll the window, whatever mode the user left.
  console.haveMode = GetConsoleMode(out, &console.savedMode) != 0;
  if (console.haveMode) SetConsoleMode(out, console.savedMode | ENABLE_PROCESSED_OUTPUT);
  // Keys typed during the run must not echo into the drawn rows. Ctrl-C
  // stays processed: the system hands it to the control handler, which
  // ignores it, instead of queueing it as a 03h the shell would read first
  // after the run.
  console.in = GetStdHandle(STD_INPUT_HANDLE);
  console.haveInputMode = GetConsoleMode(console.in, &console.savedInputMode) != 0;
  if (console.haveInputMode)
    SetConsoleMode(console.in, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
  drawable = true;
  return &consoleTerminal;
}

std::string PlainTerminalText(std::string_view bytes) {
  return LineText(bytes, Charset::kUtf8);
}

void CloseTerminal() {
  CloseMirror();
  ReleaseConsole();
}

void AbandonTerminal() {
  AbandonMirror();
  ReleaseConsole();
}

}  // namespace platform
