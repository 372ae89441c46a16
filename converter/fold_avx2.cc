// The fold 32 bytes a step, for processors with AVX2 (this file is built
// with -mavx2), by the same ranges as the table.
#include <cstddef>
#include <cstdint>

#if defined(__AVX2__)
#include <immintrin.h>

#include "converter/fold_ranges.h"

namespace converter {

namespace {

// FFh in each lane whose byte lies in first..last (unsigned).
inline __m256i InRange(__m256i v, uint8_t first, uint8_t last) {
  if (first == last) return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(first)));
  const __m256i offset = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(first)));
  const __m256i width = _mm256_set1_epi8(static_cast<char>(last - first));
  return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, width), offset);
}

// "+" for every high byte, then the shapes that differ, each lane in at
// most one of them; the byte itself below 80h.
inline __m256i FoldVector(__m256i v) {
  __m256i written = _mm256_set1_epi8('+');
  for (const FoldRange& range : kFoldRanges) {
    const __m256i change = _mm256_set1_epi8(static_cast<char>('+' ^ range.written));
    written =
        _mm256_xor_si256(written, _mm256_and_si256(InRange(v, range.first, range.last), change));
  }
  return _mm256_blendv_epi8(v, written, v);  // by the high bit of each byte
}

inline void FoldThirtyTwo(char* bytes) {
  __m256i* at = reinterpret_cast<__m256i*>(bytes);
  const __m256i v = _mm256_loadu_si256(at);
  if (_mm256_movemask_epi8(v) != 0) _mm256_storeu_si256(at, FoldVector(v));
}

}  // namespace

void FoldHighBytesAvx2(char* bytes, size_t size) {
  size_t i = 0;
  for (; i + 32 <= size; i += 32) FoldThirtyTwo(bytes + i);
  // The last 32 bytes again, overlapping: folded bytes are below 80h, so a
  // second fold leaves them as they are.
  if (i < size) FoldThirtyTwo(bytes + size - 32);
}

}  // namespace converter

#endif
