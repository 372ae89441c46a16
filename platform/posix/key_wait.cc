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
void ReadRestOfKey() {
  char rest[16];
  pollfd more{ttyFd, POLLIN, 0};
  while (poll(&more, 1, 30) > 0 && read(ttyFd, rest, sizeof rest) > 0) {
  }
}

}  // namespace

bool InForeground() {
  OpenControllingTerminal();
  return ForegroundNow();
}

void DiscardTypeAhead() {
  if (InForeground()) tcflush(ttyFd, TCIFLUSH);
}

void WaitForKey() {
  MirrorScreen(true);
  if (!InForeground()) return;
  const WantedMode before = static_cast<WantedMode>(static_cast<int>(wantedMode));
  // Ctrl-C is a key like any other here, not a signal.
  WantMode(kKeyMode);
  int seenContinues = continues;
  while (InForeground()) {
    if (!modeTaken) TakeWantedMode();  // back from a stop
    // A resize or a return shows on the report while it waits.
    if (resized || continues != seenContinues) {
      seenContinues = continues;
      MirrorScreen(true);
    }
    pollfd p{ttyFd, POLLIN, 0};
    int ready = poll(&p, 1, kKeyPollMs);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0 || !modeTaken) continue;
    char key = 0;
    ssize_t n = read(ttyFd, &key, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n == 1 && key == '\x1b') ReadRestOfKey();
    break;
  }
  if (before == kNoMode) {
    ReleaseMode();
  } else {
    WantMode(before);
  }
}

}  // namespace platform
