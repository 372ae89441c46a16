// The floor of the count: the least a program can do on this machine for
// the same bytes, a few plain lines with no tricks. read() of 256 KiB
// blocks into one aligned buffer, an AVX2 compare, movemask and popcount
// over each 32 bytes.
//
// Usage: floor_count FILE   (prints the number of 0Dh bytes)
#include <fcntl.h>
#include <immintrin.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: floor_count FILE\n");
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  alignas(4096) static char buffer[256 << 10];
  const __m256i cr = _mm256_set1_epi8('\r');
  long long count = 0;
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::perror(argv[1]);
      return 1;
    }
    if (n == 0) break;
    ssize_t i = 0;
    for (; i + 32 <= n; i += 32) {
      __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(buffer + i));
      count +=
          __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr))));
    }
    for (; i < n; ++i) count += buffer[i] == '\r';
  }
  close(fd);
  std::printf("%lld\n", count);
  return 0;
}
