#include "converter/fold.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "common/processor.h"
#include "converter/fold_ranges.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace converter {

namespace {

constexpr std::array<char, 128> MakeFoldTable() {
  std::array<char, 128> table{};
  for (char& c : table) c = '+';
  for (const FoldRange& range : kFoldRanges) {
    for (int byte = range.first; byte <= range.last; ++byte) table[byte - 0x80] = range.written;
  }
  return table;
}

constexpr std::array<char, 128> kFoldTable = MakeFoldTable();
constexpr uint64_t kHighBits = 0x8080808080808080;

// The byte itself below 80h, else its table entry, chosen by a mask.
inline void FoldByte(char& c) {
  const uint8_t byte = static_cast<uint8_t>(c);
  const uint8_t high = static_cast<uint8_t>(-(byte >> 7));  // FFh for 80h and above
  const uint8_t folded = static_cast<uint8_t>(kFoldTable[byte & 0x7F]);
  c = static_cast<char>((byte & ~high) | (folded & high));
}

#if defined(__SSE2__)
// FFh in each lane whose byte lies in first..last (unsigned).
inline __m128i InRange(__m128i v, uint8_t first, uint8_t last) {
  if (first == last) return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(first)));
  const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(first)));
  const __m128i width = _mm_set1_epi8(static_cast<char>(last - first));
  return _mm_cmpeq_epi8(_mm_min_epu8(offset, width), offset);
}

// Sixteen bytes by the same ranges as the table: "+" for every high byte,
// then the shapes that differ, each lane in at most one of them.
inline __m128i FoldVector(__m128i v) {
  __m128i written = _mm_set1_epi8('+');
  for (const FoldRange& range : kFoldRanges) {
    const __m128i change = _mm_set1_epi8(static_cast<char>('+' ^ range.written));
    written = _mm_xor_si128(written, _mm_and_si128(InRange(v, range.first, range.last), change));
  }
  const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
  return _mm_or_si128(_mm_andnot_si128(high, v), _mm_and_si128(high, written));
}

inline void FoldSixteen(char* bytes) {
  __m128i* at = reinterpret_cast<__m128i*>(bytes);
  const __m128i v = _mm_loadu_si128(at);
  if (_mm_movemask_epi8(v) != 0) _mm_storeu_si128(at, FoldVector(v));
}
#endif

}  // namespace

void FoldHighChars(std::string& line) {
  FoldHighBytes(line.data(), line.size());
}

void FoldHighBytes(char* bytes, size_t size) {
  if (size >= 32 && common::HasAvx2()) return FoldHighBytesAvx2(bytes, size);
  FoldHighBytesBaseline(bytes, size);
}

void FoldHighBytesBaseline(char* bytes, size_t size) {
  // Straight over the caller's bytes, no copy, no allocation. Sixteen
  // (or eight) bytes with no high bit among them are passed over at once:
  // most text is mostly 7-bit. The folds are branch-free because a mixed
  // line would defeat branch prediction.
  size_t i = 0;
#if defined(__SSE2__)
  if (size >= 16) {
    for (; i + 16 <= size; i += 16) FoldSixteen(bytes + i);
    // The last sixteen bytes again, overlapping: folded bytes are below 80h,
    // so a second fold leaves them as they are.
    if (i < size) FoldSixteen(bytes + size - 16);
    return;
  }
#endif
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if ((word & kHighBits) == 0) continue;
    for (size_t j = i; j < i + 8; ++j) FoldByte(bytes[j]);
  }
  for (; i < size; ++i) FoldByte(bytes[i]);
}

#if !defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
void FoldHighBytesAvx2(char* bytes, size_t size) {
  FoldHighBytesBaseline(bytes, size);  // never called: no AVX2 here
}
#endif

}  // namespace converter
