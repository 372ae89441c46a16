// The carriage-return count 32 bytes a step, for processors with AVX2 (this
// file is built with -mavx2: the whole loop stays in vector registers).
#include <cstddef>
#include <cstdint>

#if defined(__AVX2__)
#include <immintrin.h>

namespace splitter {

int32_t CountCarriageReturnsAvx2(const char* at, size_t size, bool& markSeen) {
  const char* end = at + size;
  int32_t count = 0;
  const __m256i cr = _mm256_set1_epi8('\r');
  // A 1Ah is looked for in the same pass, with one more compare.
  const __m256i mark = _mm256_set1_epi8('\x1A');
  __m256i marks = _mm256_setzero_si256();
  while (end - at >= 32) {
    __m256i lanes = _mm256_setzero_si256();
    // A byte lane takes at most 255 hits before the sum is taken.
    for (int i = 0; i < 255 && end - at >= 32; ++i, at += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(bytes, cr));
      marks = _mm256_or_si256(marks, _mm256_cmpeq_epi8(bytes, mark));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    count += _mm_cvtsi128_si32(half) + _mm_extract_epi16(half, 4);
  }
  bool tailMark = false;
  for (; at < end; ++at) {
    count += *at == '\r';
    tailMark |= *at == '\x1A';
  }
  markSeen = tailMark || _mm256_movemask_epi8(marks) != 0;
  return count;
}

}  // namespace splitter

#endif
