// The open file records behind channels 1 to 255, and the writing out and
// closing of them. Failures come back as DOS error numbers, so that the
// program end can close every file, and the fatal report can close the rest
// after one has failed, without these records depending on either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/file_mode.h"

namespace common {

constexpr int kLastChannel = 255;

// Output buffer: far larger than the 512 bytes of old, for gigabyte files,
// while positions, the moment old contents go, and straight writes of long
// texts behave as with the small buffer.
constexpr size_t kBufferSize = 64 * 1024;
// Line input takes views of the host's read-ahead this large: a run of
// plain lines goes out in writes of about this size.
constexpr size_t kReadAheadSize = 1024 * 1024;

struct Channel {
  FileMode mode = FileMode::kLineInput;
  int handle = -1;
  uint64_t device = 0;  // the host file's identity, to refuse a second opening
  uint64_t inode = 0;
  std::unique_ptr<char[]> buffer;  // output: kBufferSize bytes
  const char* data = nullptr;      // line input: the read-ahead, a view of the host's
  size_t fill = 0;
  size_t index = 0;
  int64_t start = 0;       // line input: file offset of data[0]; output: bytes stored
  bool dataEnded = false;  // line input: physical end or the first 1Ah reached
  bool emptied = false;    // output: old contents discarded (nothing to discard on a device)
  bool regular = true;     // a regular file, not a device or pipe
  bool characterDevice = false;
  int64_t blockOffset = 0;  // block: 0-based position of the next byte
  int64_t hostOffset = 0;   // block: where the host file pointer stands
  bool blockAtEnd = false;  // block: the last read came up short
};

// The record of an open channel, or nullptr (also for numbers out of range).
Channel* OpenChannel(int channel);
void AttachChannel(int channel, std::unique_ptr<Channel> file);

// True when another channel has the same host file open in a way that rules
// out opening it in `mode`: for output, any opening; else one for output.
bool IsOpenElsewhere(uint64_t device, uint64_t inode, FileMode mode);

// Writes the bytes to an output file, old contents discarded first: 0 or the
// error number.
int WriteOut(Channel& file, const char* bytes, size_t count);

// Writes out and closes the channel (if open): 0 or the error number. The
// record is gone either way.
int ReleaseChannel(int channel);

// Closes every open channel; returns 0, or the first error number with the
// channel in `failedChannel`, at which it stops.
int ReleaseEveryChannel(int& failedChannel);

// Closes every open channel, letting failures pass.
void ReleaseEveryChannelQuietly();

}  // namespace common
