#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/files.h"
#include "splitter/segmit.h"

namespace {

constexpr int kInputChannel = 1;
constexpr int32_t kBlockSize = 8192;

}  // namespace

int32_t CountCarriageReturns(std::string_view block) {
  int32_t count = 0;
  const char* at = block.data();
  const char* end = at + block.size();
#if defined(__SSE2__)
  // Sixteen bytes per compare, the hits counted as bits: no call and no
  // branch per carriage return, which matters in files of short lines.
  const __m128i cr = _mm_set1_epi8('\r');
  for (; end - at >= 16; at += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
    count += std::popcount(hits);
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
  OpenFile(fileName, kInputChannel, FileMode::kBlock);
  int32_t length = FileLength(kInputChannel);
  // One buffer for the whole scan; only the last block is cut to what is left.
  std::string block(static_cast<size_t>(length < kBlockSize ? length : kBlockSize), '\0');
  int32_t count = 0;
  int64_t position = 1;  // wide: after the last block of a 2 GiB file it passes 32 bits
  int32_t left = length;
  while (left > 0) {
    ReadBlock(kInputChannel, static_cast<int32_t>(position), block);
    count += CountCarriageReturns(block);
    int32_t read = static_cast<int32_t>(block.size());
    position += read;
    left -= read;
    if (left > 0 && left < static_cast<int32_t>(block.size()))
      block.resize(static_cast<size_t>(left));
  }
  CloseFiles({kInputChannel});
  return count;
}
