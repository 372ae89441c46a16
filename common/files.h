// File channels 1 to 255 with the DOS-era rules for names, lines and
// positions. No operation returns an error: every failure ends the program
// through the fatal report.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "common/file_mode.h"

namespace common {

void OpenFile(std::string_view name, int channel, FileMode mode);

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

bool AtEnd(int channel);
int32_t FilePosition(int channel);  // 1-based position of the next byte
void SetFilePosition(int channel, int32_t position);
int32_t FileLength(int channel);

// Reads buffer.size() bytes from the 1-based position into the buffer; a
// short read fills the rest with 00h and makes AtEnd true.
void ReadBlock(int channel, int32_t position, std::string& buffer);

// Up to `most` bytes from the 1-based position on, where the channel read
// them, without a copy; at least one when `most` is above 0. The position
// then stands after them. For a caller that knows the file's length:
// asking for bytes past the end is error 62. Valid until the next call on
// the channel.
std::string_view ViewBlock(int channel, int32_t position, int32_t most);

// Closes the channels named (those not open are skipped); an empty list
// closes every file.
void CloseFiles(std::initializer_list<int> channels);
void CloseAllFiles();

// True when an ordinary file matches the name (wildcards allowed). A name
// the rules refuse ends in the fatal report (64, or 68 for another drive);
// one holding a blank is simply not found.
bool FileExists(std::string_view name);

// True when the name is taken for a new file: an ordinary file matches it,
// or any other directory entry (a directory, a link, dangling or not) holds
// it. Names are refused as by FileExists.
bool FileNameTaken(std::string_view name);

}  // namespace common
