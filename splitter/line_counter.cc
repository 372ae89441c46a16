#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "common/files.h"
#include "splitter/segmit.h"

namespace splitter {

namespace {

constexpr int kInputChannel = 1;
constexpr int32_t kBlockSize = 8192;

#if defined(__SSE2__)
// Thirty-two bytes per compare where the processor has AVX2; the count of
// a gigabyte file is bound by how fast its bytes are looked at.
__attribute__((target("avx2"))) int32_t CountWide(const char*& at, const char* end) {
  int32_t count = 0;
  const __m256i cr = _mm256_set1_epi8('\r');
  while (end - at >= 32) {
    __m256i lanes = _mm256_setzero_si256();
    for (int i = 0; i < 255 && end - at >= 32; ++i, at += 32) {
      __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(bytes, cr));
    }
    __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    count += _mm_cvtsi128_si32(half) + _mm_extract_epi16(half, 4);
  }
  return count;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

int32_t CountCarriageReturns(std::string_view block) {
  int32_t count = 0;
  const char* at = block.data();
  const char* end = at + block.size();
#if defined(__SSE2__)
  if (HasAvx2()) count += CountWide(at, end);
  // Sixteen bytes per compare, the hits summed in byte lanes: no call and no
  // branch per carriage return, which matters in files of short lines, and
  // no bit count, which the baseline x86-64 lacks as an instruction.
  const __m128i cr = _mm_set1_epi8('\r');
  while (end - at >= 16) {
    __m128i lanes = _mm_setzero_si128();
    // A lane takes at most 255 hits before the sum is taken.
    for (int i = 0; i < 255 && end - at >= 16; ++i, at += 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, cr));
    }
    __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
  }
#endif
  while (at < end) {
    const void* hit = std::memchr(at, '\r', static_cast<size_t>(end - at));
    if (hit == nullptr) break;
    ++count;
    at = static_cast<const char*>(hit) + 1;
  }
  return count;
}

int32_t CountLines(const std::string& fileName) {
  common::OpenFile(fileName, kInputChannel, common::FileMode::kBlock);
  int32_t length = common::FileLength(kInputChannel);
  // One buffer for the whole scan; only the last block is cut to what is left.
  std::string block(static_cast<size_t>(length < kBlockSize ? length : kBlockSize), '\0');
  int32_t count = 0;
  int64_t position = 1;  // wide: after the last block of a 2 GiB file it passes 32 bits
  int32_t left = length;
  while (left > 0) {
    common::ReadBlock(kInputChannel, static_cast<int32_t>(position), block);
    count += CountCarriageReturns(block);
    int32_t read = static_cast<int32_t>(block.size());
    position += read;
    left -= read;
    if (left > 0 && left < static_cast<int32_t>(block.size()))
      block.resize(static_cast<size_t>(left));
  }
  common::CloseFiles({kInputChannel});
  return count;
}

}  // namespace splitter
