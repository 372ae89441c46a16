// The plain-line scan written once for both instruction sets: each kernel
// file includes it with its own marks of 64 bytes. Everything here has
// internal linkage, so each file compiles its own copy for its own
// instruction set and the linker never takes one for the other. Only
// compiler builtins, no library templates, for the same reason.
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {
namespace {

constexpr char kScanCr = 0x0D;
constexpr char kScanLf = 0x0A;
constexpr char kScanEndMark = 0x1A;

// Which of 64 bytes are CR, LF, and NUL or 1Ah, one bit per byte.
struct Marks {
  uint64_t cr;
  uint64_t lf;
  uint64_t stop;
};

inline int CountBits(uint64_t x) {
#if defined(__POPCNT__)
  return __builtin_popcountll(x);
#else
  // Without a popcount instruction, __builtin_popcountll is a library call.
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}

// The position of the nth (from 1) set bit of x, which has at least n.
inline int NthBit(uint64_t x, int n) {
  for (int i = 1; i < n; ++i) x &= x - 1;
  return __builtin_ctzll(x);
}

// Counts the lines that end in a 64-byte block at p, whose good LFs (each
// after a CR, none after a bad byte) are the bits of goodLf, and moves
// lineStart past the last one. False when the run ends in this block: a
// line over `longest`, or `most` lines reached.
inline bool TakeEndedLines(const char* p, uint64_t goodLf, int32_t most, size_t longest,
                           int32_t& lines, const char*& lineStart) {
  if (goodLf == 0) return true;
  // Only the first line ended here can have begun before this block.
  const char* firstCr = p + __builtin_ctzll(goodLf) - 1;
  if (static_cast<size_t>(firstCr - lineStart) > longest) return false;
  const int ended = CountBits(goodLf);
  if (lines + ended >= most) {
    lineStart = p + NthBit(goodLf, most - lines) + 1;
    lines = most;
    return false;
  }
  lines += ended;
  lineStart = p + (63 - __builtin_clzll(goodLf)) + 1;
  return true;
}

template <Marks (*MarksOf)(const char*)>
inline int32_t ScanWith(const char* p, const char* end, int32_t most, size_t longest,
                        const char*& runEnd) {
  int32_t lines = 0;
  const char* lineStart = p;
  uint64_t crBefore = 0;  // a CR in the last byte of the block before
  for (; end - p >= 64 && lines < most; p += 64) {
    const Marks m = MarksOf(p);
    // Every LF must follow a CR and every CR be followed by an LF.
    const uint64_t expectedLf = (m.cr << 1) | crBefore;
    const uint64_t bad = (m.lf ^ expectedLf) | m.stop;
    const uint64_t goodLf = bad == 0 ? m.lf : m.lf & ((bad & (~bad + 1)) - 1);
    if (!TakeEndedLines(p, goodLf, most, longest, lines, lineStart)) break;
    if (bad != 0) break;
    crBefore = m.cr >> 63;
  }
  runEnd = lineStart;
  return lines;
}

inline const char* FindRunStopBytes(const char* p, const char* end) {
  for (; p < end; ++p)
    if (*p == kScanCr || *p == kScanLf || *p == 0 || *p == kScanEndMark) return p;
  return end;
}

}  // namespace
}  // namespace common
