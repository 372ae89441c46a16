// The signals that stop, continue, resize or end the run, and what their
// handlers share with it: flags the run acts on at its next draw, and the
// bytes an end by signal leaves the terminal with.
#pragma once

#include <signal.h>

#include <cstddef>

namespace platform::posix {

extern volatile sig_atomic_t continues;      // SIGCONTs so far
extern volatile sig_atomic_t resized;        // a SIGWINCH not acted on yet
extern volatile sig_atomic_t plainLineOpen;  // plain output ended in the middle of a line
// Standard output is the controlling terminal, so job control decides when
// the run may write to it; any other terminal is always written to.
extern volatile sig_atomic_t outputUnderJobControl;

bool MayWriteToTerminal();

// What an end by signal writes once something is drawn live: colours and
// region reset, the cursor shown on `row` (0-based) at its first column.
void SetEndBytes(int row);
void ClearEndBytes();

// Leaves the terminal as an end does: the end bytes, or a plain line ended,
// so what the shell writes next starts on a row of its own. Signal-safe.
void LeaveTerminalInSignal();

}  // namespace platform::posix
