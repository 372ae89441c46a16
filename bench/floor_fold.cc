// The floor of the fold: 256 KiB reads into one aligned buffer, an AVX2
// compare-and-blend fold with lowfold's own ranges over each 32 bytes,
// written out to a new file. Only the table is shared: it is constant data,
// so the floor's time stays its own.
//
// Usage: floor_fold IN OUT
#include <fcntl.h>
#include <immintrin.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

// By a path from here: the floors are built without the product's include path.
#include "../converter/fold_ranges.h"

namespace {

using converter::FoldRange;
using converter::kFoldRanges;

__m256i Fold(__m256i v) {
  __m256i written = _mm256_set1_epi8('+');
  for (const FoldRange& r : kFoldRanges) {
    __m256i offset = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(r.first)));
    __m256i width = _mm256_set1_epi8(static_cast<char>(r.last - r.first));
    __m256i in = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, width), offset);
    written = _mm256_blendv_epi8(written, _mm256_set1_epi8(r.written), in);
  }
  return _mm256_blendv_epi8(v, written, v);
}

bool WriteAll(int fd, const char* bytes, ssize_t count) {
  while (count > 0) {
    ssize_t n = write(fd, bytes, static_cast<size_t>(count));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= n;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor_fold IN OUT\n");
    return 2;
  }
  int in = open(argv[1], O_RDONLY);
  int out = open(argv[2], O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (in < 0 || out < 0) {
    std::perror("floor_fold");
    return 1;
  }
  alignas(4096) static char buffer[256 << 10];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 1;
    if (n == 0) break;
    ssize_t i = 0;
    for (; i + 32 <= n; i += 32) {
      __m256i* at = reinterpret_cast<__m256i*>(buffer + i);
      _mm256_store_si256(at, Fold(_mm256_load_si256(at)));
    }
    for (; i < n; ++i) {
      if (static_cast<uint8_t>(buffer[i]) < 0x80) continue;
      char c = '+';
      for (const FoldRange& r : kFoldRanges)
        if (static_cast<uint8_t>(buffer[i]) >= r.first && static_cast<uint8_t>(buffer[i]) <= r.last)
          c = r.written;
      buffer[i] = c;
    }
    if (!WriteAll(out, buffer, n)) return 1;
  }
  close(in);
  return close(out) == 0 ? 0 : 1;
}
