// Scans over the bytes of a text for the line reader and the bulk copy:
// pure functions on a range, safe up to its last byte (the range may end
// at the end of a mapped window, so nothing past it is ever loaded).
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

// The first CR, LF or NUL in [p, end), or end.
const char* FindRunStop(const char* p, const char* end);

// Plain lines from p on: bytes other than CR, LF and NUL, at most
// `longest` of them, each ended by CR LF. Returns how many follow one
// another from p (at most `most`) and sets `runEnd` after the last one's LF.
// Such lines are delivered and written back byte for byte, so a run of them
// can be copied as it stands. The last few dozen bytes of a range are left
// to the caller, as is any line that is not plain.
int32_t ScanPlainLines(const char* p, const char* end, int32_t most, size_t longest,
                       const char*& runEnd);

}  // namespace common
