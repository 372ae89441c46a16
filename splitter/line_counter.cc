#include "splitter/line_counter.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/console.h"
#include "common/files.h"
#include "common/processor.h"

namespace splitter {

namespace {

// How far into the bytes, which hold a CR, their last CR ends: from the
// back, so a block of lines stops after a step or two.
size_t AfterLastCr(std::string_view bytes) {
  size_t at = bytes.size();
  while (bytes[at - 1] != '\r') --at;
  return at;
}

char ByteAt(int64_t position) {
  return common::ViewBlock(kInputChannel, static_cast<int32_t>(position), 1)[0];
}

// Whether the line reader finds a line after the last CR: anything but the
// LF of that line end, before the end of the file or a 1Ah.
bool TextFollows(int64_t position, int32_t length) {
  if (position <= length && ByteAt(position) == '\n') ++position;
  return position <= length && ByteAt(position) != '\x1A';
}

}  // namespace

int32_t CountCarriageReturnsBaseline(const char* at, size_t size) {
  int32_t count = 0;
  const char* end = at + size;
#if defined(__SSE2__)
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

#if !defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
int32_t CountCarriageReturnsAvx2(const char* at, size_t size) {
  return CountCarriageReturnsBaseline(at, size);  // never called: no AVX2 here
}
#endif

int32_t CountCarriageReturns(std::string_view block) {
  if (common::HasAvx2()) return CountCarriageReturnsAvx2(block.data(), block.size());
  return CountCarriageReturnsBaseline(block.data(), block.size());
}

int32_t CountLines(const std::string& fileName, bool& unendedLine, common::FileIdentity& counted) {
  // The count is a long stretch without a line to show: "Counting lines
  // in" reaches the terminal, the file or the pipe before it.
  common::FlushConsole();
  common::OpenFile(fileName, kInputChannel, common::FileMode::kBlockInput);
  common::RequireOrdinaryFile(kInputChannel);
  const int32_t length = common::FileLength(kInputChannel);
  counted = common::IdentityOf(kInputChannel);
  counted.length = length;  // what is counted, however long the open found it
  int32_t count = 0;
  int64_t afterLastCr = 0;  // 1-based position of the byte after the last CR; 0 for none
  // Wide: after the last view of a 2 GiB file it passes 32 bits.
  for (int64_t position = 1; position <= length;) {
    // The bytes where they were read, no copy; the file ending before
    // `length` is error 62.
    std::string_view bytes = common::ViewBlock(kInputChannel, static_cast<int32_t>(position),
                                               static_cast<int32_t>(length - position + 1));
    const int32_t crs = CountCarriageReturns(bytes);
    if (crs > 0) afterLastCr = position + static_cast<int64_t>(AfterLastCr(bytes));
    count += crs;
    position += static_cast<int64_t>(bytes.size());
  }
  unendedLine = afterLastCr > 0 && TextFollows(afterLastCr, length);
  common::CloseFiles({kInputChannel});
  return count;
}

int32_t CountLines(const std::string& fileName, bool& unendedLine) {
  common::FileIdentity counted;
  return CountLines(fileName, unendedLine, counted);
}

int32_t CountLines(const std::string& fileName) {
  bool unendedLine = false;
  return CountLines(fileName, unendedLine);
}

}  // namespace splitter
