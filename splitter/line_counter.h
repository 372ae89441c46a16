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

// Carriage returns in the file, read in large blocks on kInputChannel, which is
// closed again before it returns. `unendedLine` tells whether text follows
// the last CR: the copy gives it a line of its own, in the last part.
// `counted` is the file read and the length counted, for the copy to check.
int32_t CountLines(const std::string& fileName, bool& unendedLine, common::FileIdentity& counted);
int32_t CountLines(const std::string& fileName, bool& unendedLine);
int32_t CountLines(const std::string& fileName);
// Carriage returns in a block of bytes.
int32_t CountCarriageReturns(std::string_view block);
// The same count with SSE2 alone and with AVX2 (for common::HasAvx2()
// only); the one above chooses. Apart for tests.
int32_t CountCarriageReturnsBaseline(const char* bytes, size_t size);
int32_t CountCarriageReturnsAvx2(const char* bytes, size_t size);

}  // namespace splitter
