// The count-only peer: the plain loop a C programmer would write to count
// carriage returns, 8192-byte reads and memchr, nothing clever.
//
// Usage: read_memchr FILE   (prints the number of 0Dh bytes)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_memchr FILE\n");
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  static char buffer[8192];
  long long count = 0;
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::perror(argv[1]);
      return 1;
    }
    if (n == 0) break;
    const char* at = buffer;
    const char* end = buffer + n;
    while ((at = static_cast<const char*>(std::memchr(at, '\r', end - at))) != nullptr) {
      ++count;
      ++at;
    }
  }
  close(fd);
  std::printf("%lld\n", count);
  return 0;
}
