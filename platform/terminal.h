// The real terminal behind the in-memory screen.
//
// Rendering is a pure function from the image the terminal shows to the image
// it should show, so it is tested without a terminal. The rest talks to the
// tty: its size, the cursor position at start, batched mirroring of the
// screen, the key wait of the fatal report, and leaving the terminal clean.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScreenImage {
  int columns = 0;
  int rows = 0;
  std::vector<uint8_t> cells;  // character, attribute; row after row
  int cursorRow = 0;           // 0-based
  int cursorColumn = 0;
};

// UTF-8 form of a code page 437 byte; every value has a visible glyph, so no
// byte of a file ever reaches the terminal as a control sequence.
std::string_view Cp437Glyph(uint8_t byte);

// Bytes that turn a terminal showing `shown` into one showing `now`.
// `scrolledLines` lines of rows 0..scrollBottom scrolled up in between; they
// are replayed as a real scroll of that region. The output leaves the
// terminal in its default colours with the cursor at now's cursor; it
// assumes the same of the terminal before it.
std::string RenderScreen(const ScreenImage& shown, const ScreenImage& now, int scrolledLines,
                         int scrollBottom);

// When standard output is a terminal: reads its size and the cursor position
// (0-based; fallback column 0 of the bottom row). Returns false otherwise.
bool OpenTerminal(int& columns, int& rows, int& cursorRow, int& cursorColumn);

// Draws what changed on the screen; unless forced, at most every 30 ms or so.
// Cheap when nothing is due: most calls only count down.
void MirrorScreen(bool force);

// Tests: mirrors the current in-memory screen to `fd` as if it were a terminal
// showing blanks with the cursor where the screen has it, timed by `clock`
// (microseconds; nullptr for the real clock). Never touches a terminal mode.
void OpenTestTerminal(int fd, int64_t (*clock)());

// Last forced draw, colours reset, cursor visible at the hardware cursor,
// scrolling region reset, typed-ahead bytes discarded. Safe to call twice.
void CloseTerminal();

// From a signal handler: puts the terminal mode and colours back before the
// program dies of SIGTERM or SIGHUP.
void RestoreTerminalInSignal();

// True when the process has a controlling terminal and is in its foreground
// process group: only then may it wait for a key or change the terminal mode.
bool InForeground();

// Drops bytes typed ahead on the controlling terminal.
void DiscardTypeAhead();

// Waits for one key on the controlling terminal, without echo; restores the
// terminal mode afterwards.
void WaitForKey();

}  // namespace platform
