// The line counter: the carriage returns of the file to split.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/files.h"

namespace splitter {

// The input's channel: the count reads the file there, and the copy after it.
constexpr int kInputChannel = 1;

// What the count sees besides the carriage returns.
struct CountFindings {
  // Text follows the last CR: the copy gives it a line of its own, in the
  // last part.
  bool unendedLine = false;
  // No CR, but LF bytes: lines ended the Unix way, which DOS does not read.
  bool lineFeedsOnly = false;
  // The first 1Ah, where the copy's text ends, when text follows it (more
  // 1Ah bytes to the end are DOS padding, and mark nothing).
  common::TextAfterMark afterMark;
  // The file read and the length counted, for the copy to check.
  common::FileIdentity counted;
};

// Carriage returns in the file, read in large blocks on kInputChannel, which is
// closed again before it returns. A file of 2 GiB or more is error 63.
int32_t CountLines(const std::string& fileName, CountFindings& found);
int32_t CountLines(const std::string& fileName, bool& unendedLine);
int32_t CountLines(const std::string& fileName);
// Carriage returns in a block of bytes; `markSeen` tells whether a 1Ah
// stands among them.
int32_t CountCarriageReturns(std::string_view block, bool& markSeen);
// The same count with SSE2 alone and with AVX2 (for common::HasAvx2()
// only); the one above chooses. Apart for tests.
int32_t CountCarriageReturnsBaseline(const char* bytes, size_t size, bool& markSeen);
int32_t CountCarriageReturnsAvx2(const char* bytes, size_t size, bool& markSeen);

}  // namespace splitter
