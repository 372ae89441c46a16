// The mirror that both hosts share: the in-memory screen drawn onto the real
// terminal or console window in batches, the run's rows kept where they
// stand there, and laid out again after a resize or a return. It is handed
// the host's terminal (host_terminal.h) and only calls down into it; each
// host opens and releases its terminal around it (terminal.h).
#pragma once

#include <cstdint>

#include "platform/host_terminal.h"
#include "platform/screen_image.h"
#include "platform/terminal.h"

namespace platform {

// Opens the mirror on `terminal`, whose size it asks: plain lines when the
// terminal takes no drawing (`drawable` false) or is too small, else the
// live display, the screen starting at the terminal's cursor when the run
// may ask for it. Gives the size and cursor the screen starts with (0-based;
// the bottom row when the cursor cannot be asked). The pacing runs on
// `clock` (microseconds; nullptr for the steady clock). The terminal must
// outlive the mirror's close.
TerminalKind OpenMirror(HostTerminal& terminal, bool drawable, int& columns, int& rows,
                        int& cursorRow, int& cursorColumn, int64_t (*clock)() = nullptr);

// The last draw and the host's finish; without memory for the last image,
// the host's way out. The mirror is closed after; safe to call when closed.
void CloseMirror();

// Closes it without a last draw (which would allocate): the host's way out.
void AbandonMirror();

// Where what follows the run starts: the row below the cursor of `shown`,
// or the cursor's own when it stands at the start of a row.
int RowAfterRun(const ScreenImage& shown);

}  // namespace platform
