#include "common/line_scan.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define HAVE_X86_VECTORS 1
#endif

namespace common {

namespace {

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;

// Which of 64 bytes are CR, LF and NUL, one bit per byte.
struct Marks {
  uint64_t cr;
  uint64_t lf;
  uint64_t nul;
};

#if HAVE_X86_VECTORS
inline uint64_t Mask16(__m128i v, __m128i byte, int shift) {
  return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, byte))))
         << shift;
}

inline Marks MarksOf64(const char* p) {
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i nul = _mm_setzero_si128();
  Marks m{0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    m.cr |= Mask16(v, cr, 16 * i);
    m.lf |= Mask16(v, lf, 16 * i);
    m.nul |= Mask16(v, nul, 16 * i);
  }
  return m;
}

__attribute__((target("avx2"))) inline uint64_t Mask32(__m256i v, __m256i byte, int shift) {
  return static_cast<uint64_t>(
             static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, byte))))
         << shift;
}

__attribute__((target("avx2"))) inline Marks MarksOf64Wide(const char* p) {
  const __m256i cr = _mm256_set1_epi8(kCr);
  const __m256i lf = _mm256_set1_epi8(kLf);
  const __m256i nul = _mm256_setzero_si256();
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  return {Mask32(low, cr, 0) | Mask32(high, cr, 32), Mask32(low, lf, 0) | Mask32(high, lf, 32),
          Mask32(low, nul, 0) | Mask32(high, nul, 32)};
}
#else
inline Marks MarksOf64(const char* p) {
  Marks m{0, 0, 0};
  for (int i = 0; i < 64; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (p[i] == kCr) m.cr |= bit;
    if (p[i] == kLf) m.lf |= bit;
    if (p[i] == 0) m.nul |= bit;
  }
  return m;
}
#endif

// Without a popcount instruction in the baseline x86-64, std::popcount
// becomes a library call; this stays inline.
inline int CountBits(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

// The position of the nth (from 1) set bit of x, which has at least n.
inline int NthBit(uint64_t x, int n) {
  for (int i = 1; i < n; ++i) x &= x - 1;
  return std::countr_zero(x);
}

// One loop for both widths: the compiler inlines the marks of each.
template <Marks (*MarksOf)(const char*)>
inline int32_t ScanWith(const char* p, const char* end, int32_t most, size_t longest,
                        const char*& runEnd) {
  int32_t lines = 0;
  const char* lineStart = p;
  uint64_t crBefore = 0;  // a CR in the last byte of the block before
  runEnd = p;
  for (; end - p >= 64 && lines < most; p += 64) {
    const Marks m = MarksOf(p);
    // Every LF must follow a CR and every CR be followed by an LF.
    const uint64_t expectedLf = (m.cr << 1) | crBefore;
    const uint64_t bad = (m.lf ^ expectedLf) | m.nul;
    const uint64_t goodLf = bad == 0 ? m.lf : m.lf & ((bad & (~bad + 1)) - 1);
    if (goodLf != 0) {
      // Only the first line ended here can have begun before this block.
      const char* firstCr = p + std::countr_zero(goodLf) - 1;
      if (static_cast<size_t>(firstCr - lineStart) > longest) break;
      const int ended = CountBits(goodLf);
      if (lines + ended >= most) {
        lineStart = p + NthBit(goodLf, most - lines) + 1;
        lines = most;
        break;
      }
      lines += ended;
      lineStart = p + (63 - std::countl_zero(goodLf)) + 1;
    }
    if (bad != 0) break;
    crBefore = m.cr >> 63;
  }
  runEnd = lineStart;
  return lines;
}

#if HAVE_X86_VECTORS
__attribute__((target("avx2"))) int32_t ScanWide(const char* p, const char* end, int32_t most,
                                                 size_t longest, const char*& runEnd) {
  return ScanWith<MarksOf64Wide>(p, end, most, longest, runEnd);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

const char* FindRunStop(const char* p, const char* end) {
#if HAVE_X86_VECTORS
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i nul = _mm_setzero_si128();
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                      _mm_cmpeq_epi8(v, nul));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return p + std::countr_zero(mask);
  }
#endif
  for (; p < end; ++p)
    if (*p == kCr || *p == kLf || *p == 0) return p;
  return end;
}

int32_t ScanPlainLines(const char* p, const char* end, int32_t most, size_t longest,
                       const char*& runEnd) {
#if HAVE_X86_VECTORS
  if (HasAvx2()) return ScanWide(p, end, most, longest, runEnd);
#endif
  return ScanWith<MarksOf64>(p, end, most, longest, runEnd);
}

}  // namespace common
