#include "platform/posix/cursor_query.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/draw_pacing.h"
#include "platform/posix/terminal_mode.h"
#include "platform/posix/terminal_output.h"

namespace platform::posix {
namespace {

constexpr int kReplyTimeoutMs = 250;
constexpr int64_t kLateReplyUs = 1'000'000;  // a reply later than this is not waited for

bool replyOutstanding = false;
int64_t askedAt = 0;

// The run's mode without line input, for reads that return at once: a line
// being typed counts as input then too.
bool TakeQuietMode() {
  termios quiet = WantedSettings();
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  return tcsetattr(ControllingTerminal(), TCSANOW, &quiet) == 0;
}

// Keys typed before the question stand before its reply on the input, and
// reading the reply would take them from the shell, which is to get them.
bool KeysWaiting() {
  if (!TakeQuietMode()) return true;
  int waiting = 0;
  const bool known = ioctl(ControllingTerminal(), FIONREAD, &waiting) == 0;
  TakeWantedMode();
  return !known || waiting > 0;
}

// Reads from the terminal, without line input, until a cursor reply shows or
// the deadline passes; the bytes read are gone from the input either way.
// One byte a read, so that what was typed after the reply stays for the shell.
bool ReadCursorReply(int64_t deadline, int& row, int& column) {
  const int tty = ControllingTerminal();
  if (!TakeQuietMode()) return false;
  // In a fixed buffer: this also runs on the way out of a run that has no
  // memory left. Keys typed in between may push the reply along; the last
  // bytes read stay, where a reply still arriving stands.
  char reply[32];
  size_t have = 0;
  bool found = false;
  while (!found) {
    int64_t left = (deadline - SteadyMicroseconds()) / 1000;
    if (left <= 0) break;
    pollfd p{tty, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (have == sizeof reply) {
      std::memmove(reply, reply + 1, have - 1);
      --have;
    }
    ssize_t n = read(tty, reply + have, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    ++have;
    found = reply[have - 1] == 'R' && FindCursorReply({reply, have}, row, column);
  }
  TakeWantedMode();
  if (found) replyOutstanding = false;
  return found;
}

}  // namespace

bool FindCursorReply(std::string_view bytes, int& row, int& column) {
  for (size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    int values[2] = {0, 0};
    int index = 0;
    bool digits = false;
    size_t i = at + 2;
    for (; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (c >= '0' && c <= '9' && values[index] < 10000) {
        values[index] = values[index] * 10 + (c - '0');
        digits = true;
      } else if (c == ';' && index == 0 && digits) {
        index = 1;
        digits = false;
      } else {
        break;
      }
    }
    if (i < bytes.size() && bytes[i] == 'R' && index == 1 && digits) {
      row = values[0] - 1;
      column = values[1] - 1;
      return true;
    }
  }
  return false;
}

bool AskCursorPosition(int fd, int& row, int& column) {
  if (!ModeTaken() || !IsControllingTerminal(fd) || KeysWaiting()) return false;
  if (!WriteAll(fd, "\x1b[6n")) return false;
  int64_t asked = SteadyMicroseconds();
  if (ReadCursorReply(asked + kReplyTimeoutMs * 1000, row, column)) return true;
  replyOutstanding = true;
  askedAt = asked;
  return false;
}

void ReadLateReply() {
  if (!replyOutstanding || !ModeTaken()) return;
  int row = 0, column = 0;
  ReadCursorReply(askedAt + kLateReplyUs, row, column);
  replyOutstanding = false;
}

}  // namespace platform::posix
