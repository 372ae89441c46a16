/*
 * Finds the first byte that interrupts plain text and counts runs of plain CR LF lines, picking an
 * implementation at each call. FindRunStop and ScanPlainLines ask HasAvx2() and hand the range on
 * unchanged to the AVX2 kernels or to the baseline. The baseline tests 16 bytes at a time where
 * SSE2 is compiled in and single bytes otherwise; its line scan feeds 64-byte marks to ScanWith,
 * which does the counting.
 */
#include "common/line_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/line_scan_loop.h"
#include "common/processor.h"

namespace common {

namespace {

#if defined(__SSE2__)
// Widened to 64 bits before shifting, since the shifts of 32 and 48 would not fit an int.
inline uint64_t Mask16(__m128i v, __m128i byte, int shift) {
  return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, byte))))
         << shift;
}

inline Marks MarksOf64(const char* p) {
  const __m128i cr = _mm_set1_epi8(kScanCr);
  const __m128i lf = _mm_set1_epi8(kScanLf);
  const __m128i nul = _mm_setzero_si128();
  const __m128i mark = _mm_set1_epi8(kScanEndMark);
  Marks m{0, 0, 0};
  // Byte n of the block becomes bit n: a CR at p + 35 is lane 3 of the third load and lands on bit
  // 32 + 3.
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    m.cr |= Mask16(v, cr, 16 * i);
    m.lf |= Mask16(v, lf, 16 * i);
    const __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, mark));
    m.stop |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(stop))) << (16 * i);
  }
  return m;
}
#else
inline Marks MarksOf64(const char* p) {
  Marks m{0, 0, 0};
  for (int i = 0; i < 64; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (p[i] == kScanCr) m.cr |= bit;
    if (p[i] == kScanLf) m.lf |= bit;
    if (p[i] == 0 || p[i] == kScanEndMark) m.stop |= bit;
  }
  return m;
}
#endif

}  // namespace

const char* FindRunStopBaseline(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kScanCr);
  const __m128i lf = _mm_set1_epi8(kScanLf);
  const __m128i nul = _mm_setzero_si128();
  const __m128i mark = _mm_set1_epi8(kScanEndMark);
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, mark)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    // The lowest set bit is the earliest hit: mask 0x60 gives p + 5. A zero mask must not reach
    // the builtin, whose result is then undefined.
    if (mask != 0) return p + __builtin_ctz(mask);
  }
#endif
  return FindRunStopBytes(p, end);
}

int32_t ScanPlainLinesBaseline(const char* p, const char* end, int32_t most, size_t longest,
                               const char*& runEnd) {
  // Only whole 64-byte blocks are scanned, so a shorter range returns 0 with runEnd at p.
  return ScanWith<MarksOf64>(p, end, most, longest, runEnd);
}

#if !defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
// No AVX2 here: HasAvx2() is false, and these are never called.
const char* FindRunStopAvx2(const char* p, const char* end) {
  return FindRunStopBaseline(p, end);
}

int32_t ScanPlainLinesAvx2(const char* p, const char* end, int32_t most, size_t longest,
                           const char*& runEnd) {
  return ScanPlainLinesBaseline(p, end, most, longest, runEnd);
}
#endif

const char* FindRunStop(const char* p, const char* end) {
  return HasAvx2() ? FindRunStopAvx2(p, end) : FindRunStopBaseline(p, end);
}

int32_t ScanPlainLines(const char* p, const char* end, int32_t most, size_t longest,
                       const char*& runEnd) {
  if (HasAvx2()) return ScanPlainLinesAvx2(p, end, most, longest, runEnd);
  return ScanPlainLinesBaseline(p, end, most, longest, runEnd);
}

}  // namespace common
