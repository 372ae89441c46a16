// The fatal report's key wait, read from the console's input.
#include <windows.h>

#include "platform/terminal.h"

namespace platform {
namespace {

HANDLE ConsoleInput() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  return GetConsoleMode(in, &mode) ? in : nullptr;
}

// Shift, Ctrl, Alt and the locks alone are no key, as on the PC.
bool IsKeyPress(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return false;
    default:
      return true;
  }
}

}  // namespace

// A console has no background jobs: whoever has its input may wait on it.
bool InForeground() {
  return ConsoleInput() != nullptr;
}

void DiscardTypeAhead() {
  if (HANDLE in = ConsoleInput()) FlushConsoleInputBuffer(in);
}

void WaitForKey() {
  MirrorScreen(true);
  HANDLE in = ConsoleInput();
  DWORD saved = 0;
  if (in == nullptr || !GetConsoleMode(in, &saved)) return;
  // No line input and no echo, and Ctrl-C is a key like any other here.
  SetConsoleMode(in, ENABLE_WINDOW_INPUT);
  // One blocking read at a time: a resized window comes as an event of its
  // own, after which the report is drawn again (and Wine's console reads its
  // terminal only for a read that waits).
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(in, &record, 1, &count)) break;
    if (count == 1 && record.EventType == WINDOW_BUFFER_SIZE_EVENT) MirrorScreen(true);
    if (count == 1 && IsKeyPress(record)) break;
  }
  SetConsoleMode(in, saved);
}

}  // namespace platform
