#include "platform/posix/terminal_mode.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/posix/signal_set.h"

namespace platform::posix {
namespace {

struct Modes {
  termios saved{};  // the user's mode, put back at every end and stop
  termios run{};    // echo and the signal keys off, line input kept
  termios key{};    // also no line input: the key wait
};
Modes modes;
volatile sig_atomic_t ttyFd = -1;     // the controlling terminal
volatile sig_atomic_t haveModes = 0;  // modes is filled in
volatile sig_atomic_t wantedMode = kNoMode;
volatile sig_atomic_t modeTaken = 0;  // ours is on the terminal now

// The user's mode is read the first time the run has the terminal, as less
// does: later the terminal may hold the shell's mode or ours.
bool SaveModes() {
  if (haveModes) return true;
  termios saved{};
  if (tcgetattr(ttyFd, &saved) != 0) return false;
  modes.saved = saved;
  // Keys typed during the run must not echo into the mirrored screen (nor a
  // late reply), and Ctrl-C is a key, not a signal to a calling script; the
  // line discipline is kept otherwise.
  modes.run = saved;
  modes.run.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ISIG);
  modes.key = modes.run;
  modes.key.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  modes.key.c_cc[VMIN] = 1;
  modes.key.c_cc[VTIME] = 0;
  haveModes = 1;
  return true;
}

}  // namespace

int OpenControllingTerminal() {
  if (ttyFd < 0) ttyFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  return ttyFd;
}

int ControllingTerminal() {
  return ttyFd;
}

bool ForegroundNow() {
  int tty = ttyFd;
  return tty >= 0 && tcgetpgrp(tty) == getpgrp();
}

bool BackgroundWritesStop() {
  termios now{};
  return ttyFd >= 0 && tcgetattr(ttyFd, &now) == 0 && (now.c_lflag & TOSTOP) != 0;
}

bool IsControllingTerminal(int fd) {
  pid_t session = tcgetsid(fd);
  return session != -1 && session == getsid(0);
}

void TakeWantedMode() {
  SignalsHeld held;
  if (wantedMode == kNoMode || !ForegroundNow() || !SaveModes()) return;
  tcsetattr(ttyFd, TCSANOW, wantedMode == kKeyMode ? &modes.key : &modes.run);
  modeTaken = 1;
}

void WantMode(WantedMode wanted) {
  {
    SignalsHeld held;
    wantedMode = wanted;
    modeTaken = 0;  // taken again below, in the new form
  }
  TakeWantedMode();
}

WantedMode CurrentWantedMode() {
  return static_cast<WantedMode>(static_cast<int>(wantedMode));
}

bool ModeTaken() {
  return modeTaken != 0;
}

termios WantedSettings() {
  return wantedMode == kKeyMode ? modes.key : modes.run;
}

void ReleaseMode() {
  SignalsHeld held;
  wantedMode = kNoMode;
  if (modeTaken) {
    tcsetattr(ttyFd, TCSANOW, &modes.saved);
    modeTaken = 0;
  }
}

void PutModeBackInSignal() {
  if (modeTaken) {
    tcsetattr(ttyFd, TCSANOW, &modes.saved);
    modeTaken = 0;
  }
}

void TakeModeInSignal() {
  if (haveModes && wantedMode != kNoMode && !modeTaken && ForegroundNow()) {
    tcsetattr(ttyFd, TCSANOW, wantedMode == kKeyMode ? &modes.key : &modes.run);
    modeTaken = 1;
  }
}

}  // namespace platform::posix
