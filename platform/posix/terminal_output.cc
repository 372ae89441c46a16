/*
 * Pushes bytes through a descriptor, carrying on after partial writes, interrupted calls and a
 * full non-blocking terminal.
 */
#include "platform/posix/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform::posix {

bool WriteAll(int fd, std::string_view bytes, bool (*goOn)()) {
  while (!bytes.empty()) {
    if (goOn != nullptr && !goOn()) return true;
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // The wait lasts 100 ms at most, so goOn is asked again while the terminal stays full.
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace platform::posix
