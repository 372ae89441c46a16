// The fatal report's key wait, and the foreground test it hangs on.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/signals.h"
#include "platform/posix/terminal_mode.h"
#include "platform/terminal.h"

namespace platform {

using namespace posix;

namespace {

constexpr int kKeyPollMs = 100;

// A function key arrives as several bytes; the rest of it goes too.
void ReadRestOfKey(int tty) {
  char rest[16];
  pollfd more{tty, POLLIN, 0};
  while (poll(&more, 1, 30) > 0 && read(tty, rest, sizeof rest) > 0) {
  }
}

}  // namespace

bool InForeground() {
  OpenControllingTerminal();
  return ForegroundNow();
}

void DiscardTypeAhead() {
  if (InForeground()) tcflush(ControllingTerminal(), TCIFLUSH);
}

void WaitForKey() {
  MirrorScreen(true);
  if (!InForeground()) return;
  const WantedMode before = CurrentWantedMode();
  // Ctrl-C is a key like any other here, not a signal.
  WantMode(kKeyMode);
  const int tty = ControllingTerminal();
  int seenContinues = Continues();
  while (InForeground()) {
    if (!ModeTaken()) TakeWantedMode();  // back from a stop
    // A resize or a return shows on the report while it waits.
    if (ResizePending() || Continues() != seenContinues) {
      seenContinues = Continues();
      MirrorScreen(true);
    }
    pollfd p{tty, POLLIN, 0};
    int ready = poll(&p, 1, kKeyPollMs);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0 || !ModeTaken()) continue;
    char key = 0;
    ssize_t n = read(tty, &key, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n == 1 && key == '\x1b') ReadRestOfKey(tty);
    break;
  }
  if (before == kNoMode) {
    ReleaseMode();
  } else {
    WantMode(before);
  }
}

}  // namespace platform
