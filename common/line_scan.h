// Scans over the bytes of a text for the line reader and the bulk copy:
// pure functions on a range, safe up to its last byte (nothing past it is
// ever loaded).
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

// The first CR, LF, NUL or 1Ah in [p, end), or end.
const char* FindRunStop(const char* p, const char* end);

// Plain lines from p on: bytes other than CR, LF, NUL and 1Ah, at most
// `longest` of them, each ended by CR LF. Returns how many follow one
// another from p (at most `most`) and sets `runEnd` after the last one's LF.
// Such lines are delivered and written back byte for byte, so a run of them
// can be copied as it stands. The last few dozen bytes of a range are left
// to the caller, as is any line that is not plain.
int32_t ScanPlainLines(const char* p, const char* end, int32_t most, size_t longest,
                       const char*& runEnd);

// The same scans with SSE2 alone and with AVX2 (for HasAvx2() only); the
// two above choose between them. Apart for tests and fuzzing.
const char* FindRunStopBaseline(const char* p, const char* end);
int32_t ScanPlainLinesBaseline(const char* p, const char* end, int32_t most, size_t longest,
                               const char*& runEnd);
const char* FindRunStopAvx2(const char* p, const char* end);
int32_t ScanPlainLinesAvx2(const char* p, const char* end, int32_t most, size_t longest,
                           const char*& runEnd);

}  // namespace common
