// The scans 32 bytes a step, for processors with AVX2 (this file is built
// with -mavx2 -mpopcnt, so everything in it inlines into the loops).
#include "common/line_scan.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "common/line_scan_loop.h"

namespace common {

namespace {

inline uint64_t Mask32(__m256i v, __m256i byte) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, byte)));
}

inline Marks MarksOf64Wide(const char* p) {
  const __m256i cr = _mm256_set1_epi8(kScanCr);
  const __m256i lf = _mm256_set1_epi8(kScanLf);
  const __m256i nul = _mm256_setzero_si256();
  const __m256i mark = _mm256_set1_epi8(kScanEndMark);
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  const __m256i stopLow =
      _mm256_or_si256(_mm256_cmpeq_epi8(low, nul), _mm256_cmpeq_epi8(low, mark));
  const __m256i stopHigh =
      _mm256_or_si256(_mm256_cmpeq_epi8(high, nul), _mm256_cmpeq_epi8(high, mark));
  return {Mask32(low, cr) | Mask32(high, cr) << 32, Mask32(low, lf) | Mask32(high, lf) << 32,
          static_cast<uint32_t>(_mm256_movemask_epi8(stopLow)) |
              static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(stopHigh))) << 32};
}

}  // namespace

const char* FindRunStopAvx2(const char* p, const char* end) {
  const __m256i cr = _mm256_set1_epi8(kScanCr);
  const __m256i lf = _mm256_set1_epi8(kScanLf);
  const __m256i nul = _mm256_setzero_si256();
  const __m256i mark = _mm256_set1_epi8(kScanEndMark);
  for (; end - p >= 32; p += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hits =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(v, nul), _mm256_cmpeq_epi8(v, mark)));
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits));
    if (mask != 0) return p + __builtin_ctz(mask);
  }
  return FindRunStopBytes(p, end);
}

int32_t ScanPlainLinesAvx2(const char* p, const char* end, int32_t most, size_t longest,
                           const char*& runEnd) {
  return ScanWith<MarksOf64Wide>(p, end, most, longest, runEnd);
}

}  // namespace common

#endif
