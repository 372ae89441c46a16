// The Windows console behind the in-memory screen: cells and attributes
// written at their rows, the size and cursor asked of the console, a
// resized window drawn again, at most every 30 ms or so. What a draw
// writes is planned by the pure PlanConsoleDraw (console_draw.h).
#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

#include "platform/draw_pacing.h"
#include "platform/screen.h"
#include "platform/screen_image.h"
#include "platform/terminal.h"
#include "platform/windows/console_draw.h"

namespace platform {
namespace {

constexpr int kMaxSide = 255;  // the BIOS answers sizes in bytes

struct Mirror {
  bool open = false;    // the screen is mirrored
  bool plain = false;   // a window too small to draw on: console text goes as lines
  bool broken = false;  // the console stopped taking output
  HANDLE out = INVALID_HANDLE_VALUE;
  bool haveMode = false;
  DWORD savedMode = 0;  // the user's output mode, put back at the end
  HANDLE in = INVALID_HANDLE_VALUE;
  bool haveInputMode = false;
  DWORD savedInputMode = 0;  // and input mode
  // The buffer cell where the window's top left stood when the rows were
  // placed: the rows stay where they were drawn while the user scrolls the
  // window back.
  int originX = 0;
  int originY = 0;
  ScreenImage shown;  // what the window shows, as far as we drew it
  ScreenImage model;  // the screen as last drawn
  RowPlace place;     // the window's size and where the run's rows stand
  DrawPacing pacing;
};

// Hot: MirrorScreen(false) runs once per line copied and only counts this down.
int64_t callsUntilLook = kClosedSkip;
Mirror mirror;

COORD CellAt(int row, int column) {
  return {static_cast<SHORT>(mirror.originX + column), static_cast<SHORT>(mirror.originY + row)};
}

// Console output scrolls the window: newlines written on its bottom row
// move its rows into the history, as the user's own output does.
void ScrollWindow(int lines) {
  SetConsoleCursorPosition(mirror.out, CellAt(mirror.place.rows - 1, 0));
  std::wstring newlines(static_cast<size_t>(lines), L'\n');
  DWORD written = 0;
  if (!WriteConsoleW(mirror.out, newlines.data(), static_cast<DWORD>(lines), &written, nullptr)) {
    mirror.broken = true;
    return;
  }
  // Where the buffer had room below, the window moved down; at its end the
  // buffer's contents moved up instead.
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(mirror.out, &info))
    mirror.originY = std::max(info.dwCursorPosition.Y - (mirror.place.rows - 1), 0);
}

void Execute(const ConsoleDraw& draw) {
  if (draw.scrollLines > 0) ScrollWindow(draw.scrollLines);
  std::vector<CHAR_INFO> cells;
  for (const ConsoleRun& run : draw.runs) {
    if (mirror.broken) return;
    cells.resize(run.cells.size());
    for (size_t i = 0; i < run.cells.size(); ++i) {
      cells[i].Char.UnicodeChar = run.cells[i].glyph;
      cells[i].Attributes = run.cells[i].attribute;
    }
    const auto count = static_cast<SHORT>(cells.size());
    COORD from = CellAt(run.row, run.column);
    SMALL_RECT area{from.X, from.Y, static_cast<SHORT>(from.X + count - 1), from.Y};
    if (!WriteConsoleOutputW(mirror.out, cells.data(), {count, 1}, {0, 0}, &area))
      mirror.broken = true;
  }
  SetConsoleCursorPosition(mirror.out, CellAt(draw.cursorRow, draw.cursorColumn));
}

// A resized window: the console may have reflowed its rows, but it kept the
// cursor on the run's cursor row. The rows are laid out around it, wrapped
// at the new width, and drawn afresh.
void Relayout(const ScreenImage& model, const CONSOLE_SCREEN_BUFFER_INFO& info) {
  mirror.place.columns = info.srWindow.Right - info.srWindow.Left + 1;
  mirror.place.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  mirror.originX = info.srWindow.Left;
  mirror.originY = info.srWindow.Top;
  int cursorRow = info.dwCursorPosition.Y - info.srWindow.Top;
  if (cursorRow < 0 || cursorRow >= mirror.place.rows) {
    mirror.originY = std::max(info.dwCursorPosition.Y - (mirror.place.rows - 1), 0);
    cursorRow = info.dwCursorPosition.Y - mirror.originY;
  }
  mirror.place.laidOut = true;
  mirror.place.top = cursorRow -
                     LaidHeight(mirror.place, model, mirror.place.first, model.cursorRow - 1) -
                     model.cursorColumn / mirror.place.columns;
  // Nothing is known of the other rows: they are left as they are.
  if (const int scroll = MakeRoom(mirror.place, model)) ScrollWindow(scroll);
  const int height = LaidHeight(mirror.place, model, mirror.place.first, model.cursorRow);
  ScreenImage laid = LayRows(model, mirror.place.first, mirror.place.top,
                             MakeBlankImage(mirror.place.columns, mirror.place.rows));
  Execute(PlanConsoleDraw(laid, laid, 0, mirror.place.top, mirror.place.top + height - 1));
  mirror.shown = std::move(laid);
}

void DrawLaidOut(const ScreenImage& model) {
  const int scroll = MakeRoom(mirror.place, model);
  ScreenImage base = mirror.shown;
  ScrollRows(base, scroll, 0, mirror.place.rows - 1);
  ScreenImage laid = LayRows(model, mirror.place.first, mirror.place.top, base);
  Execute(PlanConsoleDraw(mirror.shown, laid, scroll));
  mirror.shown = std::move(laid);
}

void DrawInPlace(const ScreenImage& model, int scrolled, int bottom) {
  const int lines = WindowScrollLines(scrolled, mirror.place.offset, bottom + mirror.place.offset,
                                      mirror.place.rows);
  // The rows beside and below the screen's move with the window.
  ScreenImage base = mirror.shown;
  ScrollRows(base, lines, 0, mirror.place.rows - 1);
  ScreenImage placed = PlaceScreen(mirror.place, model, base);
  Execute(PlanConsoleDraw(mirror.shown, placed, lines));
  mirror.shown = std::move(placed);
}

void Draw(int64_t now) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(mirror.out, &info)) {
    mirror.broken = true;
    return;
  }
  const bool resized = info.srWindow.Right - info.srWindow.Left + 1 != mirror.place.columns ||
                       info.srWindow.Bottom - info.srWindow.Top + 1 != mirror.place.rows;
  int bottom = 0;
  int scrolled = TakeScrolledLines(bottom);
  if (scrolled == 0 && !resized && ScreenMatches(mirror.model)) {
    NoteDraw(mirror.pacing, now, false);
    return;
  }
  NoteDraw(mirror.pacing, now, true);
  ScreenImage model = TakeScreenImage();
  TrackFirstRow(mirror.place, scrolled, bottom, model);
  if (resized) {
    Relayout(model, info);
  } else if (mirror.place.laidOut) {
    DrawLaidOut(model);
  } else {
    DrawInPlace(model, scrolled, bottom);
  }
  mirror.model = std::move(model);
}

void LookAndDraw(bool force) {
  if (!mirror.open || mirror.broken) {
    callsUntilLook = kClosedSkip;
    return;
  }
  int64_t now = SteadyMicroseconds();
  if (!force && !DrawDue(mirror.pacing, now, callsUntilLook)) return;
  Draw(now);
}

// The cursor below the run's last row, or on it at the start of a line,
// and the user's mode back; needs no memory.
void LeaveConsole() {
  if (mirror.open && !mirror.broken) {
    int row = mirror.shown.cursorRow + (mirror.shown.cursorColumn > 0 ? 1 : 0);
    SetConsoleCursorPosition(mirror.out, CellAt(std::min(row, mirror.place.rows - 1), 0));
  }
}

void ReleaseConsole() {
  if (mirror.haveMode) SetConsoleMode(mirror.out, mirror.savedMode);
  if (mirror.haveInputMode) {
    // Keys typed during the run are not handed to the shell, as on Linux.
    FlushConsoleInputBuffer(mirror.in);
    SetConsoleMode(mirror.in, mirror.savedInputMode);
  }
  mirror = Mirror();
  callsUntilLook = kClosedSkip;
}

}  // namespace

TerminalKind OpenTerminal(int& columns, int& rows, int& cursorRow, int& cursorColumn) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out, &info)) return TerminalKind::kNone;
  CloseTerminal();
  mirror.out = out;
  // Newlines must scroll the window, whatever mode the user left.
  mirror.haveMode = GetConsoleMode(out, &mirror.savedMode) != 0;
  if (mirror.haveMode) SetConsoleMode(out, mirror.savedMode | ENABLE_PROCESSED_OUTPUT);
  // Keys typed during the run must not echo into the drawn rows, and Ctrl-C
  // is a key, not an event, as the POSIX host's run mode has it.
  mirror.in = GetStdHandle(STD_INPUT_HANDLE);
  mirror.haveInputMode = GetConsoleMode(mirror.in, &mirror.savedInputMode) != 0;
  if (mirror.haveInputMode) SetConsoleMode(mirror.in, ENABLE_WINDOW_INPUT);
  const int windowColumns = info.srWindow.Right - info.srWindow.Left + 1;
  const int windowRows = info.srWindow.Bottom - info.srWindow.Top + 1;
  mirror.open = true;
  if (windowColumns < kLeastLiveColumns || windowRows < kLeastLiveRows) {
    // Lines as to a file, as wide as the window.
    mirror.plain = true;
    columns = std::min(windowColumns, kMaxSide);
    rows = 25;
    cursorRow = rows - 1;
    cursorColumn = 0;
    callsUntilLook = kClosedSkip;
    return TerminalKind::kPlain;
  }
  mirror.place.columns = windowColumns;
  mirror.place.rows = windowRows;
  mirror.originX = info.srWindow.Left;
  mirror.originY = info.srWindow.Top;
  // A window scrolled away from the cursor: the rows go where the cursor is.
  if (info.dwCursorPosition.Y < info.srWindow.Top || info.dwCursorPosition.Y > info.srWindow.Bottom)
    mirror.originY = std::max(info.dwCursorPosition.Y - (windowRows - 1), 0);
  const int row = std::clamp(info.dwCursorPosition.Y - mirror.originY, 0, windowRows - 1);
  const int column = std::clamp(info.dwCursorPosition.X - mirror.originX, 0, windowColumns - 1);
  columns = std::min(windowColumns, kMaxSide);
  rows = std::min(windowRows, kMaxSide);
  // A window of more than 255 rows holds the screen from the cursor's row
  // down, or in its lowest 255 rows when the cursor is lower.
  mirror.place.offset = std::min(row, windowRows - rows);
  cursorRow = row - mirror.place.offset;
  cursorColumn = std::min(column, columns - 1);
  // The window's contents are unknown and stay: only cells the program
  // changes are drawn, against a first image of blanks.
  mirror.shown = MakeBlankImage(windowColumns, windowRows);
  mirror.shown.cursorRow = row;
  mirror.shown.cursorColumn = column;
  mirror.model = MakeBlankImage(columns, rows);
  mirror.model.cursorRow = cursorRow;
  mirror.model.cursorColumn = cursorColumn;
  mirror.place.first = cursorRow;
  callsUntilLook = StartPacing(mirror.pacing, SteadyMicroseconds());
  return TerminalKind::kLive;
}

bool PlainTerminal() {
  return mirror.plain;
}

Charset TerminalCharset() {
  return Charset::kUtf8;  // the console draws every glyph of the code page
}

std::string PlainTerminalText(std::string_view bytes) {
  return LineText(bytes, Charset::kUtf8);
}

void MirrorScreen(bool force) {
  if (!force && --callsUntilLook > 0) return;
  LookAndDraw(force);
}

void OpenTestTerminal(int, int64_t (*)()) {
  // The escape-sequence mirror is the POSIX host's; the console's draws
  // are tested through PlanConsoleDraw.
  CloseTerminal();
}

void CloseTerminal() {
  if (mirror.open && !mirror.plain && !mirror.broken) {
    try {
      Draw(SteadyMicroseconds());
    } catch (const std::bad_alloc&) {
      // No memory for the last image: the cursor still goes below the rows.
      LeaveConsole();
    }
  }
  ReleaseConsole();
}

void AbandonTerminal() {
  LeaveConsole();
  ReleaseConsole();
}

}  // namespace platform
