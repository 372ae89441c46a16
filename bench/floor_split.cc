// The floor of the split: a counting pass as in floor_count, then 256 KiB
// preads, each looked at again with the same count to find where a part
// ends, written to PARTS files NAME.001, NAME.002, ... created with O_EXCL.
// Every part but the last takes total / PARTS lines (ended by CR LF).
//
// Usage: floor_split FILE PARTS NAME
#include <fcntl.h>
#include <immintrin.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

alignas(4096) char buffer[256 << 10];

long long CountIn(const char* bytes, ssize_t n) {
  const __m256i cr = _mm256_set1_epi8('\r');
  long long count = 0;
  ssize_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    count +=
        __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr))));
  }
  for (; i < n; ++i) count += bytes[i] == '\r';
  return count;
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

int OpenPart(const std::string& name, int part) {
  char extension[16];
  std::snprintf(extension, sizeof extension, ".%03d", part);
  return open((name + extension).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: floor_split FILE PARTS NAME\n");
    return 2;
  }
  const int parts = std::atoi(argv[2]);
  int in = open(argv[1], O_RDONLY);
  if (in < 0 || parts < 1) return 1;
  long long total = 0;
  for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;) total += CountIn(buffer, n);
  const long long perPart = total / parts;

  off_t offset = 0;
  ssize_t fill = 0, at = 0;
  for (int part = 1; part <= parts; ++part) {
    int out = OpenPart(argv[3], part);
    if (out < 0) return 1;
    long long need = part == parts ? -1 : perPart;  // -1: everything left
    for (;;) {
      if (at == fill) {
        fill = pread(in, buffer, sizeof buffer, offset);
        if (fill < 0) return 1;
        offset += fill;
        at = 0;
        if (fill == 0) break;
      }
      long long here = need < 0 ? 0 : CountIn(buffer + at, fill - at);
      if (need < 0 || here < need) {
        if (!WriteAll(out, buffer + at, fill - at)) return 1;
        if (need > 0) need -= here;
        at = fill;
        continue;
      }
      // The part ends in this block: after the need-th CR and its LF.
      ssize_t end = at;
      for (long long seen = 0; seen < need; ++end) seen += buffer[end] == '\r';
      if (end < fill && buffer[end] == '\n') ++end;
      if (!WriteAll(out, buffer + at, end - at)) return 1;
      at = end;
      break;
    }
    if (close(out) != 0) return 1;
  }
  close(in);
  return 0;
}
