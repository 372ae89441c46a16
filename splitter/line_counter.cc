#include "splitter/line_counter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/console.h"
#include "common/dos_errors.h"
#include "common/failure.h"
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

// The views from `position` to the end, until `stop` says a view holds
// what is looked for; true when one did. Most such searches end in the
// first view.
template <typename Stop>
bool AnyViewFrom(int64_t position, int32_t length, Stop stop) {
  for (; position <= length;) {
    std::string_view bytes = common::ViewBlock(kInputChannel, static_cast<int32_t>(position),
                                               static_cast<int32_t>(length - position + 1));
    if (stop(bytes)) return true;
    position += static_cast<int64_t>(bytes.size());
  }
  return false;
}

// A file without a CR may end its lines in LF alone.
bool HoldsLineFeed(int32_t length) {
  return AnyViewFrom(
      1, length, [](std::string_view bytes) { return bytes.find('\n') != std::string_view::npos; });
}

// Whether anything but more 1Ah bytes follows the 1Ah at `mark`.
bool TextAfter(int64_t mark, int32_t length) {
  return AnyViewFrom(mark + 1, length, [](std::string_view bytes) {
    return bytes.find_first_not_of('\x1A') != std::string_view::npos;
  });
}

// A file of 2 GiB or more has no 32-bit byte positions: the count cannot
// begin, and the line says why in the user's terms.
[[noreturn]] void RefuseTooLarge(const std::string& fileName) {
  common::NoteFailedFile("read", fileName);
  common::FatalError(common::NoteCauseWords("too large for segmit, which takes files under 2 GiB, "
                                            "2,147,483,648 bytes",
                                            common::kBadPosition),
                     common::FailedOp::kLength, kInputChannel);
}

}  // namespace

int32_t CountCarriageReturnsBaseline(const char* at, size_t size, bool& markSeen) {
  int32_t count = 0;
  const char* end = at + size;
  markSeen = false;
#if defined(__SSE2__)
  // Sixteen bytes per compare, the hits summed in byte lanes: no call and no
  // branch per carriage return, which matters in files of short lines, and
  // no bit count, which the baseline x86-64 lacks as an instruction. A 1Ah
  // is looked for in the same pass, with one more compare.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i mark = _mm_set1_epi8('\x1A');
  __m128i marks = _mm_setzero_si128();
  while (end - at >= 16) {
    __m128i lanes = _mm_setzero_si128();
    // A lane takes at most 255 hits before the sum is taken.
    for (int i = 0; i < 255 && end - at >= 16; ++i, at += 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, cr));
      marks = _mm_or_si128(marks, _mm_cmpeq_epi8(bytes, mark));
    }
    __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
  }
  markSeen = _mm_movemask_epi8(marks) != 0;
#endif
  if (!markSeen && at < end)
    markSeen = std::memchr(at, '\x1A', static_cast<size_t>(end - at)) != nullptr;
  while (at < end) {
    const void* hit = std::memchr(at, '\r', static_cast<size_t>(end - at));
    if (hit == nullptr) break;
    ++count;
    at = static_cast<const char*>(hit) + 1;
  }
  return count;
}

#if !defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
int32_t CountCarriageReturnsAvx2(const char* at, size_t size, bool& markSeen) {
  return CountCarriageReturnsBaseline(at, size, markSeen);  // never called: no AVX2 here
}
#endif

int32_t CountCarriageReturns(std::string_view block, bool& markSeen) {
  if (common::HasAvx2()) return CountCarriageReturnsAvx2(block.data(), block.size(), markSeen);
  return CountCarriageReturnsBaseline(block.data(), block.size(), markSeen);
}

int32_t CountLines(const std::string& fileName, CountFindings& found) {
  found = CountFindings();
  // The count is a long stretch without a line to show: "Counting lines
  // in" reaches the terminal, the file or the pipe before it.
  common::FlushConsole();
  common::OpenFile(fileName, kInputChannel, common::FileMode::kBlockInput);
  common::RequireOrdinaryFile(kInputChannel);
  found.counted = common::IdentityOf(kInputChannel);
  if (found.counted.length > std::numeric_limits<int32_t>::max()) RefuseTooLarge(fileName);
  const int32_t length = common::FileLength(kInputChannel);
  found.counted.length = length;  // what is counted, however long the open found it
  int32_t count = 0;
  int64_t afterLastCr = 0;  // 1-based position of the byte after the last CR; 0 for none
  int64_t mark = 0;         // 1-based position of the first 1Ah; 0 for none
  int32_t beforeMark = 0;   // CRs before it
  // Wide: after the last view of a 2 GiB file it passes 32 bits.
  for (int64_t position = 1; position <= length;) {
    // The bytes where they were read, no copy; the file ending before
    // `length` is error 62.
    std::string_view bytes = common::ViewBlock(kInputChannel, static_cast<int32_t>(position),
                                               static_cast<int32_t>(length - position + 1));
    bool markSeen = false;
    const int32_t crs = CountCarriageReturns(bytes, markSeen);
    if (markSeen && mark == 0) {
      const size_t at = bytes.find('\x1A');
      mark = position + static_cast<int64_t>(at);
      bool none = false;  // no 1Ah before the first
      beforeMark = count + CountCarriageReturns(bytes.substr(0, at), none);
    }
    if (crs > 0) afterLastCr = position + static_cast<int64_t>(AfterLastCr(bytes));
    count += crs;
    position += static_cast<int64_t>(bytes.size());
  }
  found.unendedLine = afterLastCr > 0 && TextFollows(afterLastCr, length);
  found.lineFeedsOnly = count == 0 && HoldsLineFeed(length);
  if (mark > 0 && TextAfter(mark, length))
    found.afterMark = {mark, beforeMark + 1, count - beforeMark, length - mark};
  common::CloseFiles({kInputChannel});
  return count;
}

int32_t CountLines(const std::string& fileName, bool& unendedLine) {
  CountFindings found;
  const int32_t count = CountLines(fileName, found);
  unendedLine = found.unendedLine;
  return count;
}

int32_t CountLines(const std::string& fileName) {
  bool unendedLine = false;
  return CountLines(fileName, unendedLine);
}

}  // namespace splitter
