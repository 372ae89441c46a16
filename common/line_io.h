// Reading and writing lines on the channels of files.h, and the line
// reader's read-ahead, which the end-of-input test and the positions share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "common/failure.h"

namespace common {

// Largest text the services hold: the longest line read or written.
constexpr int32_t kMaxTextLength = 32767;

struct Channel;

// Reads one line into `line` (its old contents are replaced; its storage is
// reused, so a copy loop allocates nothing per line).
void ReadLine(int channel, std::string& line);

// Writes the text and CR LF.
void WriteLine(int channel, std::string_view text);

// Copies from line input `from` to output `to` a run of plain lines, those
// that ReadLine and WriteLine would carry over byte for byte (no NUL, no
// lone CR or LF, at most 32,767 bytes, ended by CR LF), at most `most` of
// them, in one go; `change`, if given, rewrites the bytes on the way (it
// must leave CR and LF alone). Returns how many lines it copied: 0 when the
// next line is not plain or not all in the read-ahead, and the caller takes
// it with ReadLine.
constexpr int32_t kAllLines = std::numeric_limits<int32_t>::max();  // no cap on a run
int32_t CopyPlainLines(int from, int to, int32_t most, void (*change)(char*, size_t) = nullptr);

// The next bytes of a line input, at most `most` of them, as far as one
// read ahead reaches; nothing is delivered.
std::string_view PeekLineInput(int channel, size_t most);

// For files.cc. True while a byte is left to deliver; refills the read-ahead
// as needed.
bool HasLineByte(int channel, Channel& file, FailedOp op);

// Forgets the read-ahead: the next byte delivered is the one at `offset`.
void DropReadAhead(Channel& file, int64_t offset);

}  // namespace common
