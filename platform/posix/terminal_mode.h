// The terminal mode: the user's, put back at every end and stop, and the
// run's, taken only while the run is in the foreground. The flags are shared
// with the signal handlers, which read only these and data that was complete
// before the flag that lets them use it was set.
#pragma once

#include <signal.h>
#include <termios.h>

namespace platform::posix {

enum WantedMode : int { kNoMode = 0, kRunMode = 1, kKeyMode = 2 };

struct Modes {
  termios saved{};  // the user's mode, put back at every end and stop
  termios run{};    // echo and the signal keys off, line input kept
  termios key{};    // also no line input: the key wait
};
extern Modes modes;
extern volatile sig_atomic_t ttyFd;      // the controlling terminal
extern volatile sig_atomic_t haveModes;  // modes is filled in
extern volatile sig_atomic_t wantedMode;
extern volatile sig_atomic_t modeTaken;  // ours is on the terminal now

// Opens /dev/tty once; -1 when the process has no controlling terminal.
int OpenControllingTerminal();
// The process is in the controlling terminal's foreground process group.
bool ForegroundNow();
// True when `fd` is our controlling terminal, the one /dev/tty reads from.
bool IsControllingTerminal(int fd);

// Puts the wanted mode on the terminal when the run is in the foreground;
// in the background the terminal's mode is not ours to change.
void TakeWantedMode();
void WantMode(WantedMode wanted);
// Puts the user's mode back; keys typed before or during the run stay on
// the input for the shell.
void ReleaseMode();

// For the signal handlers: async-signal-safe, no lock taken.
void PutModeBackInSignal();
void TakeModeInSignal();

}  // namespace platform::posix
