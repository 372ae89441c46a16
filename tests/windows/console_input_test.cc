// The console's input while a run holds it: Ctrl-C goes to the control
// handler and is gone, keys typed ahead stay for the shell. It needs a real
// console, so it runs in tests/windows/console-in-tmux and is skipped by
// ctest, whose tests have none.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "platform/mirror.h"
#include "platform/terminal.h"

namespace {

std::atomic<int> ctrlCs{0};

BOOL WINAPI CountCtrlC(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  ++ctrlCs;
  return TRUE;
}

INPUT_RECORD Key(wchar_t character, WORD virtualKey, bool down, DWORD controls) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  record.Event.KeyEvent.dwControlKeyState = controls;
  return record;
}

// The characters of the key presses waiting in the console's input.
std::wstring WaitingKeys(HANDLE in) {
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (!PeekConsoleInputW(in, records, 64, &count)) return L"?";
  std::wstring keys;
  for (DWORD i = 0; i < count; ++i)
    if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown)
      keys += records[i].Event.KeyEvent.uChar.UnicodeChar;
  return keys;
}

TEST(ConsoleInput, CtrlCDuringARunIsGoneAndKeysTypedAheadStay) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(in, &mode)) GTEST_SKIP() << "no console: console-in-tmux runs this";
  SetConsoleCtrlHandler(CountCtrlC, TRUE);
  FlushConsoleInputBuffer(in);
  int columns = 0, rows = 0, row = 0, column = 0;
  bool drawable = false;
  platform::HostTerminal* terminal = platform::OpenTerminal(drawable);
  ASSERT_NE(terminal, nullptr);
  ASSERT_EQ(platform::OpenMirror(*terminal, drawable, columns, rows, row, column),
            platform::TerminalKind::kLive);

  // "a", Ctrl-C, "b", as the keyboard gives them.
  const INPUT_RECORD typed[] = {
      Key(L'a', 'A', true, 0),
      Key(L'a', 'A', false, 0),
      Key(L'\x03', 'C', true, LEFT_CTRL_PRESSED),
      Key(L'\x03', 'C', false, LEFT_CTRL_PRESSED),
      Key(L'b', 'B', true, 0),
      Key(L'b', 'B', false, 0),
  };
  // One record a write, as a keyboard delivers them (Wine's console takes a
  // Ctrl-C out of a longer write wrongly).
  for (const INPUT_RECORD& record : typed) {
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(in, &record, 1, &written));
  }
  platform::CloseTerminal();

  EXPECT_EQ(WaitingKeys(in), L"ab") << "a Ctrl-C stayed queued as 03h, or typed keys were lost";
  // The handler runs on a thread of its own.
  for (int i = 0; i < 100 && ctrlCs == 0; ++i) Sleep(10);
  EXPECT_EQ(ctrlCs, 1) << "the Ctrl-C never reached the control handler";
  FlushConsoleInputBuffer(in);
  SetConsoleCtrlHandler(CountCtrlC, FALSE);
  SetConsoleMode(in, mode);
}

}  // namespace
