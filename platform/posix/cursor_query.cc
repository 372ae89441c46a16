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
// The cursor's place, then the far corner's, the cursor put back between:
// both answers come from one moment of the terminal's cells.
constexpr std::string_view kQuestion =
    "\x1b[6n"
    "\x1b"
    "7\x1b[9999;9999H\x1b[6n\x1b"
    "8";
constexpr int kReplies = 2;

int repliesOutstanding = 0;
int64_t askedAt = 0;

// Bytes read from the input while the answer came: keys typed meanwhile,
// which go back to the input once the answer is out of them. A fixed
// buffer: this also runs on the way out of a run that has no memory left.
struct ReadBytes {
  char bytes[256];
  size_t size = 0;
};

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

// Whether bytes read can be put back on the input. Asked with no byte to
// put, TIOCSTI fails on the address (EFAULT) where it is allowed, before
// it looks there; a kernel that refuses it (dev.tty.legacy_tiocsti off)
// says EIO or EPERM.
bool CanGiveBack() {
#ifdef TIOCSTI
  static const bool allowed =
      ioctl(ControllingTerminal(), TIOCSTI, nullptr) != 0 && errno == EFAULT;
  return allowed;
#else
  return false;
#endif
}

// The keys read while the answer came go back to the input, in the run's
// mode, after what waits there now, which is read away first so that the
// order stays as typed.
void GiveBack(ReadBytes& read) {
  const int tty = ControllingTerminal();
  for (;;) {
    pollfd p{tty, POLLIN, 0};
    if (read.size == sizeof read.bytes || poll(&p, 1, 0) <= 0) break;
    if (::read(tty, read.bytes + read.size, 1) != 1) break;
    ++read.size;
  }
  TakeWantedMode();
#ifdef TIOCSTI
  for (size_t i = 0; i < read.size; ++i) ioctl(tty, TIOCSTI, &read.bytes[i]);
#endif
  read.size = 0;
}

// Reads from the terminal, without line input, until the replies still
// outstanding show or the deadline passes, one byte a read, so that what
// was typed after them stays on the input. Each reply is taken out of the
// bytes read; the rest go back to the input.
void ReadReplies(int64_t deadline, CursorAnswer* answer) {
  const int tty = ControllingTerminal();
  if (!TakeQuietMode()) return;
  ReadBytes read;
  while (repliesOutstanding > 0) {
    int64_t left = (deadline - SteadyMicroseconds()) / 1000;
    if (left <= 0) break;
    pollfd p{tty, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (read.size == sizeof read.bytes) break;  // no reply among so many bytes
    ssize_t n = ::read(tty, read.bytes + read.size, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    ++read.size;
    int row = 0, column = 0;
    size_t at = 0, size = 0;
    if (read.bytes[read.size - 1] != 'R' ||
        !FindCursorReply({read.bytes, read.size}, row, column, at, size))
      continue;
    std::memmove(read.bytes + at, read.bytes + at + size, read.size - at - size);
    read.size -= size;
    const int reply = kReplies - repliesOutstanding--;
    if (answer == nullptr) continue;
    if (reply == 0) {
      answer->row = row;
      answer->column = column;
    } else {
      answer->columns = column + 1;
      answer->rows = row + 1;
    }
  }
  GiveBack(read);
}

}  // namespace

bool FindCursorReply(std::string_view bytes, int& row, int& column, size_t& at, size_t& size) {
  for (at = bytes.find("\x1b["); at != std::string_view::npos; at = bytes.find("\x1b[", at + 1)) {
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
      size = i + 1 - at;
      return true;
    }
  }
  return false;
}

bool AskCursorPosition(int fd, CursorAnswer& answer) {
  if (!ModeTaken() || !IsControllingTerminal(fd) || !CanGiveBack()) return false;
  // A late answer to the last question would pass for this one's.
  if (repliesOutstanding > 0) ReadReplies(SteadyMicroseconds() + 1000, nullptr);
  if (repliesOutstanding > 0 || KeysWaiting()) return false;
  if (!WriteAll(fd, kQuestion)) return false;
  askedAt = SteadyMicroseconds();
  repliesOutstanding = kReplies;
  CursorAnswer got;
  ReadReplies(askedAt + kReplyTimeoutMs * 1000, &got);
  if (repliesOutstanding > 0) return false;
  answer = got;
  return true;
}

void ReadLateReply() {
  if (repliesOutstanding == 0 || !ModeTaken()) return;
  ReadReplies(askedAt + kLateReplyUs, nullptr);
  repliesOutstanding = 0;
}

}  // namespace platform::posix
