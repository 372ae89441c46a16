// The signals that stop, continue, resize or end the run, and what their
// handlers share with it: what the run acts on at its next draw, and the
// bytes an end by signal leaves the terminal with.
#pragma once

namespace platform::posix {

// SIGCONTs so far: a count that changed since the last look means the run
// came back from a stop.
int Continues();

// A SIGWINCH that no draw has acted on yet; TakeResize acts on it and tells
// whether there was one.
bool ResizePending();
bool TakeResize();

// Plain output ended in the middle of a line: an end by signal ends it.
void NotePlainLineOpen(bool open);

// Standard output is the controlling terminal, so job control decides when
// the run may write to it; any other terminal is always written to.
void PutOutputUnderJobControl(bool underJobControl);
bool MayWriteToTerminal();

// Stops the run's job as a write in the background under stty tostop
// would; true once it was stopped and continued, false when the stop did
// not take (SIGTTOU ignored, or no shell left to continue the job).
bool StopAsBackgroundWrite();
// What an end by signal writes once something is drawn live: colours and
// region reset, the cursor shown on `row` (0-based) at its first column.
void SetEndBytes(int row);
void ClearEndBytes();

// Leaves the terminal as an end does: the end bytes, or a plain line ended,
// so what the shell writes next starts on a row of its own. Signal-safe.
void LeaveTerminalInSignal();

}  // namespace platform::posix
