// The fold 32 bytes a step, for processors with AVX2 (this file is built
// with -mavx2), from the same ranges as the table.
#include <cstddef>
#include <cstdint>
#include <iterator>

#if defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
#include <immintrin.h>

#include "converter/fold_ranges.h"

namespace converter {

namespace {

// The shapes by nibble lookups instead of a compare per range: a bit of
// `high[hi]` and of `low[lo]` for each row of the table that writes
// something other than "+", so that their AND names the row (0 for "+").
// A row is a run of ranges in one high nibble with the same shape, as B0-B3
// and BA "|"; the written table has room for four such bits, so the last
// range (F0 "=") takes a compare of its own.
struct NibbleTables {
  char high[16];
  char low[16];
  char written[16];  // by row
};

constexpr FoldRange kComparedRange = kFoldRanges[std::size(kFoldRanges) - 1];
static_assert(kComparedRange.first == kComparedRange.last, "one byte, for one compare");

constexpr NibbleTables MakeNibbleTables() {
  NibbleTables t{};
  for (char& c : t.written) c = '+';
  int bit = 0;
  for (size_t r = 0; r + 1 < std::size(kFoldRanges); ++r) {
    const FoldRange& range = kFoldRanges[r];
    const int hi = range.first >> 4;
    if (r == 0 || hi != kFoldRanges[r - 1].first >> 4 ||
        range.written != kFoldRanges[r - 1].written)
      bit = bit == 0 ? 1 : bit << 1;
    t.high[hi] = static_cast<char>(t.high[hi] | bit);
    for (int byte = range.first; byte <= range.last; ++byte)
      t.low[byte & 0x0F] = static_cast<char>(t.low[byte & 0x0F] | bit);
    t.written[bit] = range.written;
  }
  return t;
}

constexpr NibbleTables kNibbles = MakeNibbleTables();

constexpr char FoldedByNibbles(int byte) {
  if (byte == kComparedRange.first) return kComparedRange.written;
  return kNibbles.written[kNibbles.high[byte >> 4] & kNibbles.low[byte & 0x0F]];
}

constexpr char FoldedByRanges(int byte) {
  for (const FoldRange& range : kFoldRanges)
    if (byte >= range.first && byte <= range.last) return range.written;
  return '+';
}

constexpr bool NibblesMatchRanges() {
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    if (FoldedByNibbles(byte) != FoldedByRanges(byte)) return false;
  return true;
}
static_assert(NibblesMatchRanges(), "the nibble tables must follow the fold ranges");

inline __m256i Table(const char (&bytes)[16]) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

struct Tables {
  __m256i high, low, written;
};

// The byte itself below 80h, else its shape.
inline __m256i FoldVector(__m256i v, const Tables& t) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
  const __m256i lo = _mm256_and_si256(v, nibble);
  const __m256i row =
      _mm256_and_si256(_mm256_shuffle_epi8(t.high, hi), _mm256_shuffle_epi8(t.low, lo));
  const __m256i compared =
      _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(kComparedRange.first)));
  const __m256i shape = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.written, row),
                                           _mm256_set1_epi8(kComparedRange.written), compared);
  return _mm256_blendv_epi8(v, shape, v);  // by the high bit of each byte
}

// Stored whether or not anything changed: in a mixed text a test would be
// a branch the processor cannot foresee.
inline void FoldThirtyTwo(char* bytes, const Tables& t) {
  __m256i* at = reinterpret_cast<__m256i*>(bytes);
  _mm256_storeu_si256(at, FoldVector(_mm256_loadu_si256(at), t));
}

}  // namespace

void FoldHighBytesAvx2(char* bytes, size_t size) {
  const Tables t{Table(kNibbles.high), Table(kNibbles.low), Table(kNibbles.written)};
  size_t i = 0;
  for (; i + 32 <= size; i += 32) FoldThirtyTwo(bytes + i, t);
  // The last 32 bytes again, overlapping: folded bytes are below 80h, so a
  // second fold leaves them as they are.
  if (i < size) FoldThirtyTwo(bytes + size - 32, t);
}

}  // namespace converter

#endif
