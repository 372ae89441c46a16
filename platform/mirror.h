// The mirror that both hosts share: the in-memory screen drawn onto the real
// terminal or console window in batches, the run's rows kept where they
// stand there, and laid out again after a resize or a return. Each host
// opens and closes its terminal around it (terminal.h) and gives it a few
// calls (host_mirror.h).
#pragma once

#include <cstdint>

#include "platform/screen_image.h"
#include "platform/terminal.h"

namespace platform {

// Opens the mirror on the host's terminal, whose size it asks: plain lines
// when the terminal takes no drawing (`drawable` false) or is too small,
// else the live display, the screen starting at the terminal's cursor when
// the run may ask for it. Gives the screen's size and cursor as OpenTerminal
// does.
TerminalKind OpenMirror(bool drawable, int& columns, int& rows, int& cursorRow, int& cursorColumn);

// Tests: opens it on the current in-memory screen, as on a terminal of its
// size showing blanks, timed by `clock` (microseconds; nullptr for the real
// clock).
void OpenTestMirror(int64_t (*clock)());

// The last draw and the host's finish; without memory for the last image,
// the host's way out. The mirror is closed after; safe to call when closed.
void CloseMirror();

// Closes it without a last draw (which would allocate): the host's way out.
void AbandonMirror();

// Where what follows the run starts: the row below the cursor of `shown`,
// or the cursor's own when it stands at the start of a row.
int RowAfterRun(const ScreenImage& shown);

}  // namespace platform
