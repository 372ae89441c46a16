// The scans 32 bytes a step, for processors with AVX2 (this file is built
// with -mavx2 -mpopcnt, so everything in it inlines into the loops).
#include "common/line_scan.h"

#if defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
#include <immintrin.h>

#include "common/line_scan_loop.h"

namespace common {

namespace {

// The mask comes back as an int, negative when byte 31 matches; without the cast to uint32_t its
// sign would fill the upper 32 bits and mark bytes of the other half.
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
  // A load needs 32 bytes in the range; the shorter tail goes byte by byte below.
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

// The loop of ScanWith, with the common block (every LF after a CR, every
// CR before an LF, no NUL or 1Ah) told by vector compares against the
// bytes one before: only the LFs of such a block need bits.
int32_t ScanPlainLinesAvx2(const char* p, const char* end, int32_t most, size_t longest,
                           const char*& runEnd) {
  const __m256i cr = _mm256_set1_epi8(kScanCr);
  const __m256i lf = _mm256_set1_epi8(kScanLf);
  const __m256i nul = _mm256_setzero_si256();
  const __m256i mark = _mm256_set1_epi8(kScanEndMark);
  const char* const start = p;
  int32_t lines = 0;
  const char* lineStart = p;
  // Stopping at `most` also keeps most - lines at 1 or more, which NthBit needs inside
  // TakeEndedLines.
  for (; end - p >= 64 && lines < most; p += 64) {
    uint64_t goodLf = 0;
    uint64_t bad = 0;
    bool plain = false;
    if (p != start) {  // the byte before is in the range
      const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
      // Loaded one byte earlier, so each lane holds the predecessor of the same lane in low or
      // high. A CR at p + 63 is not judged here but by the next block, as its byte before.
      const __m256i lowBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
      const __m256i highBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 31));
      const __m256i lfLow = _mm256_cmpeq_epi8(low, lf);
      const __m256i lfHigh = _mm256_cmpeq_epi8(high, lf);
      // The xor leaves a lane set for an LF without a CR before it and for a CR whose next byte is
      // no LF.
      const __m256i wrong = _mm256_or_si256(
          _mm256_or_si256(_mm256_xor_si256(lfLow, _mm256_cmpeq_epi8(lowBefore, cr)),
                          _mm256_xor_si256(lfHigh, _mm256_cmpeq_epi8(highBefore, cr))),
          _mm256_or_si256(
              _mm256_or_si256(_mm256_cmpeq_epi8(low, nul), _mm256_cmpeq_epi8(low, mark)),
              _mm256_or_si256(_mm256_cmpeq_epi8(high, nul), _mm256_cmpeq_epi8(high, mark))));
      plain = _mm256_testz_si256(wrong, wrong);
      if (plain)
        goodLf = static_cast<uint32_t>(_mm256_movemask_epi8(lfLow)) |
                 static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(lfHigh))) << 32;
    }
    // The first block and any block with a wrong byte need exact bits, to keep the lines that end
    // before the fault.
    if (!plain) {
      const Marks m = MarksOf64Wide(p);
      // Read from memory, because a plain block leaves no CR bits to carry over.
      const uint64_t crBefore = p != start && p[-1] == kScanCr ? 1 : 0;
      bad = (m.lf ^ ((m.cr << 1) | crBefore)) | m.stop;
      // Keeps the LFs below the first bad bit: bad 101000 in binary isolates 1000, and less 1 that
      // is 111, so bits 0 to 2 stay.
      goodLf = bad == 0 ? m.lf : m.lf & ((bad & (~bad + 1)) - 1);
    }
    // Comes before the test of bad, so that lines ended ahead of the bad byte still count.
    if (!TakeEndedLines(p, goodLf, most, longest, lines, lineStart)) break;
    if (bad != 0) break;
  }
  // Not p, which may stand inside an unfinished line: the caller resumes at the start of the first
  // line not counted.
  runEnd = lineStart;
  return lines;
}

}  // namespace common

#endif
