// The terminal mode: the user's, put back at every end and stop, and the
// run's, taken only while the run is in the foreground. Its flags are shared
// with the signal handlers, which read only these and data that was complete
// before the flag that lets them use it was set.
#pragma once

#include <termios.h>

namespace platform::posix {

enum WantedMode : int { kNoMode = 0, kRunMode = 1, kKeyMode = 2 };

// Opens /dev/tty once; -1 when the process has no controlling terminal.
int OpenControllingTerminal();
// The terminal it opened, or -1.
int ControllingTerminal();
// The process is in the controlling terminal's foreground process group.
bool ForegroundNow();
// The terminal stops a process in the background that writes to it (stty
// tostop).
bool BackgroundWritesStop();
// True when `fd` is our controlling terminal, the one /dev/tty reads from.
bool IsControllingTerminal(int fd);

// Puts the wanted mode on the terminal when the run is in the foreground;
// in the background the terminal's mode is not ours to change.
void TakeWantedMode();
void WantMode(WantedMode wanted);
WantedMode CurrentWantedMode();
// Ours is on the terminal now.
bool ModeTaken();
// The settings of the run's mode, or of the key wait's while that is wanted.
termios WantedSettings();
// Puts the user's mode back; keys typed before or during the run stay on
// the input for the shell.
void ReleaseMode();

// For the signal handlers: async-signal-safe, no lock taken.
void PutModeBackInSignal();
void TakeModeInSignal();

}  // namespace platform::posix
