// The carriage-return count 128 bytes a step, for processors with AVX2
// (this file is built with -mavx2: the whole loop stays in vector
// registers).
#include <cstddef>
#include <cstdint>

#if defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
#include <immintrin.h>

namespace splitter {

namespace {

// One 32-byte step: its hits taken away from a lane's sum (a hit is -1),
// and its 1Ah bytes kept in `marks`, with one more compare in the same pass.
inline __m256i AddHits(__m256i lanes, const char* at, __m256i cr, __m256i mark, __m256i& marks) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  marks = _mm256_or_si256(marks, _mm256_cmpeq_epi8(bytes, mark));
  return _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(bytes, cr));
}

// The byte lanes' sums, which fit 16 bits in each quarter.
inline int32_t SumOf(__m256i lanes) {
  const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
  const __m128i half =
      _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return _mm_cvtsi128_si32(half) + _mm_extract_epi16(half, 4);
}

}  // namespace

int32_t CountCarriageReturnsAvx2(const char* at, size_t size, bool& markSeen) {
  const char* end = at + size;
  int32_t count = 0;
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i mark = _mm256_set1_epi8('\x1A');
  __m256i marks = _mm256_setzero_si256();
  // Four sums side by side: each step's four compares need not wait for
  // one another, so the loads of the next step go out at once, as fast as
  // a plain read-and-count loop takes the bytes in.
  while (end - at >= 128) {
    __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
    // A byte lane takes at most 255 hits before the sum is taken.
    for (int i = 0; i < 255 && end - at >= 128; ++i, at += 128) {
      a = AddHits(a, at, cr, mark, marks);
      b = AddHits(b, at + 32, cr, mark, marks);
      c = AddHits(c, at + 64, cr, mark, marks);
      d = AddHits(d, at + 96, cr, mark, marks);
    }
    count += SumOf(a) + SumOf(b) + SumOf(c) + SumOf(d);
  }
  __m256i lanes = _mm256_setzero_si256();
  for (; end - at >= 32; at += 32) lanes = AddHits(lanes, at, cr, mark, marks);  // at most three
  count += SumOf(lanes);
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
