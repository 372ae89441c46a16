// The open file records behind channels 1 to 255, and the writing out and
// closing of them. Failures come back as DOS error numbers, so that the
// program end can close every file, and the fatal report can close the rest
// after one has failed, without these records depending on either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/file_mode.h"
#include "platform/host_error.h"

namespace common {

constexpr int kLastChannel = 255;

// Output buffer: far larger than the 512 bytes of old, for gigabyte files,
// while positions, the moment old contents go, and straight writes of long
// texts behave as with the small buffer.
constexpr size_t kBufferSize = 64 * 1024;
// Line input reads this much at a time into a buffer of its own, where the
// lines are scanned and from where a run of plain lines goes out: one
// kernel copy in, one out.
constexpr size_t kReadAheadSize = 1024 * 1024;
// Block views read less at a time: the count looks at each byte once, right
// after the kernel's copy, while the core's cache still holds it (a view of
// the read-ahead's size outgrows it).
constexpr size_t kBlockViewSize = 256 * 1024;

// Buffers start on a page, as the kernel copies best.
struct FreeBuffer {
  void operator()(char* bytes) const;
};
using Buffer = std::unique_ptr<char[], FreeBuffer>;
Buffer NewBuffer(size_t size);

struct Channel {
  std::string name;  // upper-cased, for the report's line on standard error
  FileMode mode = FileMode::kLineInput;
  int handle = -1;
  uint64_t device = 0;  // the host file's identity, to refuse a second opening
  uint64_t inode = 0;
  int64_t born = 0;     // when it was made, 0 where the host does not tell; and
  int64_t changed = 0;  // when its status last changed: to tell reused inodes apart
  // Output: kBufferSize bytes; line input (from the open): the read-ahead,
  // kReadAheadSize bytes; block views (from the first): kBlockViewSize.
  Buffer buffer;
  size_t fill = 0;
  size_t index = 0;
  // Line input and block views: file offset of buffer[0]; output: bytes stored.
  int64_t start = 0;
  // Line input: the length the file had at the open, or as far as reads
  // have found it since; a read that finds less means it was cut short.
  int64_t length = 0;
  bool dataEnded = false;   // line input: physical end or the first 1Ah reached
  int64_t markOffset = -1;  // line input: file offset of the 1Ah that ended the data
  bool emptied = false;     // output: old contents discarded (nothing to discard on a device)
  bool regular = true;      // a regular file, not a device or pipe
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

// A failed write-out or close: the error number, and the host's failure it
// was turned into, for the caller to record (none when the number is the
// services' own).
struct ChannelFailure {
  int number = 0;
  platform::HostError host;
  explicit operator bool() const { return number != 0; }
};

// Writes the bytes to an output file, old contents discarded first.
ChannelFailure WriteOut(Channel& file, const char* bytes, size_t count);

// Writes out and closes the channel (if open). The record is gone either
// way.
ChannelFailure ReleaseChannel(int channel);

// Closes every open channel, letting failures pass.
void ReleaseEveryChannelQuietly();

}  // namespace common
