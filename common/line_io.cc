#include "common/line_io.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/dos_errors.h"
#include "common/file_failure.h"
#include "common/line_scan.h"
#include "platform/host_files.h"

namespace common {

namespace {

using platform::Host;

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kEndMark = 0x1A;
constexpr size_t kLongestLine = static_cast<size_t>(kMaxTextLength);

// Line input.

// The first 1Ah: the data ends where it stands, nothing from it on is
// delivered.
void EndDataAtMark(Channel& file) {
  file.markOffset = file.start + static_cast<int64_t>(file.index);
  file.fill = file.index;
  file.dataEnded = true;
}

// Reads on after the bytes not yet delivered, which move to the front of
// the buffer first (nothing moves when all were delivered). False when
// nothing is left to deliver.
bool ReadMore(int channel, Channel& file, FailedOp op) {
  if (file.dataEnded) return file.index < file.fill;
  char* data = file.buffer.get();
  const size_t kept = file.fill - file.index;
  if (kept > 0 && file.index > 0) std::memmove(data, data + file.index, kept);
  file.start += static_cast<int64_t>(file.index);
  file.index = 0;
  file.fill = kept;
  const int64_t readAt = file.start + static_cast<int64_t>(kept);
  size_t got = 0;
  if (const platform::HostError error =
          Host().Read(file.handle, data + kept, kReadAheadSize - kept, got))
    FailChannel(channel, NoteHostError(error, ReadErrorNumber(error.error, file.characterDevice)),
                op);
  if (got == 0) {
    // Nothing where the file's length promised more: another program cut
    // it short under the run. Its bytes are gone; the run must not end as
    // if the file had ended there. What was read before still goes out.
    if (readAt < file.length) {
      if (kept == 0) FailChannel(channel, kReadPastEnd, op);
      return true;
    }
    file.dataEnded = true;
    return kept > 0;
  }
  file.fill = kept + got;
  file.length = std::max(file.length, readAt + static_cast<int64_t>(got));
  return true;
}

inline void AppendToLine(int channel, std::string& line, const char* bytes, size_t count) {
  if (line.size() + count > kLongestLine) FailChannel(channel, kTextTooLong, FailedOp::kReadLine);
  line.append(bytes, count);
}

// The common line, taken in one go: a run without LF, NUL or 1Ah that ends
// in a CR, with the byte after the CR inside the read-ahead too. Anything else
// is left untouched for the byte-by-byte rules.
inline bool ReadLineInView(Channel& file, std::string& line) {
  const char* data = file.buffer.get();
  const char* run = data + file.index;
  const char* end = data + file.fill;
  const char* cr = FindRunStop(run, end);
  if (end - cr < 2 || *cr != kCr) return false;
  const size_t length = static_cast<size_t>(cr - run);
  if (length > kLongestLine) return false;  // reported by the rules
  line.assign(run, length);
  file.index = static_cast<size_t>(cr + 1 - data) + (cr[1] == kLf ? 1 : 0);
  return true;
}

// Output.

void WriteBuffer(int channel, Channel& file) {
  size_t count = file.fill;
  file.fill = 0;  // on failure, what did not reach the file is lost
  if (const ChannelFailure failure = WriteOut(file, file.buffer.get(), count))
    FailChannel(channel, failure, FailedOp::kWriteLine);
}

// The bytes into the buffer, written out whenever it fills.
void Put(int channel, Channel& file, const char* bytes, size_t count) {
  while (count > 0) {
    size_t part = std::min(count, kBufferSize - file.fill);
    std::memcpy(file.buffer.get() + file.fill, bytes, part);
    file.fill += part;
    bytes += part;
    count -= part;
    if (file.fill == kBufferSize) WriteBuffer(channel, file);
  }
}

// A run unchanged: small ones join the buffer; a large one goes out
// straight from the read-ahead, after what the buffer holds.
void PutRun(int channel, Channel& file, const char* bytes, size_t count) {
  if (count <= kBufferSize - file.fill) return Put(channel, file, bytes, count);
  if (file.fill > 0) WriteBuffer(channel, file);
  if (const ChannelFailure failure = WriteOut(file, bytes, count))
    FailChannel(channel, failure, FailedOp::kWriteLine);
}

}  // namespace

bool HasLineByte(int channel, Channel& file, FailedOp op) {
  if (file.index == file.fill && !ReadMore(channel, file, op)) return false;
  if (file.buffer[file.index] != kEndMark) return true;
  EndDataAtMark(file);
  return false;
}

void DropReadAhead(Channel& file, int64_t offset) {
  file.start = offset;
  file.index = file.fill = 0;
  file.dataEnded = false;
  file.markOffset = -1;
}

std::string_view PeekLineInput(int channel, size_t most) {
  constexpr FailedOp op = FailedOp::kReadLine;
  Channel& file = UseChannel(channel, op);
  if (file.mode != FileMode::kLineInput) FailChannel(channel, kWrongMode, op);
  if (!HasLineByte(channel, file, op)) return {};
  return {file.buffer.get() + file.index, std::min(most, file.fill - file.index)};
}

void ReadLine(int channel, std::string& line) {
  constexpr FailedOp op = FailedOp::kReadLine;
  Channel& file = UseChannel(channel, op);
  if (file.mode != FileMode::kLineInput) FailChannel(channel, kWrongMode, op);
  if (ReadLineInView(file, line)) return;
  line.clear();
  if (!HasLineByte(channel, file, op)) FailChannel(channel, kReadPastEnd, op);
  bool afterLf = false;  // a CR right after stored LFs is stored too
  while (HasLineByte(channel, file, op)) {
    const char* data = file.buffer.get();
    const char* run = data + file.index;
    const char* p = FindRunStop(run, data + file.fill);
    if (p != run) {
      AppendToLine(channel, line, run, static_cast<size_t>(p - run));
      afterLf = false;
    }
    file.index = static_cast<size_t>(p - data);
    if (file.index == file.fill) continue;
    if (*p == kEndMark) {
      EndDataAtMark(file);  // it ends the line too
      return;
    }
    ++file.index;
    if (*p == kLf) {
      AppendToLine(channel, line, p, 1);
      afterLf = true;
    } else if (*p == kCr) {
      if (!afterLf) {
        // CR ends the line; one LF right after it belongs to the line end.
        if (HasLineByte(channel, file, op) && file.buffer[file.index] == kLf) ++file.index;
        return;
      }
      AppendToLine(channel, line, p, 1);
      afterLf = false;
    }
    // NUL bytes are dropped.
  }
}

void WriteLine(int channel, std::string_view text) {
  constexpr FailedOp op = FailedOp::kWriteLine;
  Channel& file = UseChannel(channel, op);
  if (!IsOutputMode(file.mode)) FailChannel(channel, kWrongMode, op);
  if (text.size() + 2 <= kBufferSize - file.fill) {
    // Text and CR LF fit: one copy, and the same write-outs as byte by byte.
    char* to = file.buffer.get() + file.fill;
    if (!text.empty()) std::memcpy(to, text.data(), text.size());
    to[text.size()] = kCr;
    to[text.size() + 1] = kLf;
    file.fill += text.size() + 2;
    if (file.fill == kBufferSize) WriteBuffer(channel, file);
    return;
  }
  if (text.size() >= kBufferSize) {
    if (file.fill > 0) WriteBuffer(channel, file);
    if (const ChannelFailure failure = WriteOut(file, text.data(), text.size()))
      FailChannel(channel, failure, op);
  } else {
    Put(channel, file, text.data(), text.size());
  }
  Put(channel, file, "\r\n", 2);
}

int32_t CopyPlainLines(int from, int to, int32_t most, void (*change)(char*, size_t)) {
  Channel& in = UseChannel(from, FailedOp::kReadLine);
  if (in.mode != FileMode::kLineInput) FailChannel(from, kWrongMode, FailedOp::kReadLine);
  Channel& out = UseChannel(to, FailedOp::kWriteLine);
  if (!IsOutputMode(out.mode)) FailChannel(to, kWrongMode, FailedOp::kWriteLine);
  if (most <= 0 || !HasLineByte(from, in, FailedOp::kReadLine)) return 0;
  // Little left of the read-ahead (the scan leaves the last line begun
  // and a few dozen bytes): read on behind it, so that a run goes on
  // across reads instead of a line or two in between going by the byte
  // rules and out in writes of their own. Not from a pipe or device,
  // where a read may wait for bytes not yet sent.
  if (in.regular && in.fill - in.index < kLongestLine + 64) ReadMore(from, in, FailedOp::kReadLine);
  char* run = in.buffer.get() + in.index;
  const char* runEnd = run;
  int32_t lines = ScanPlainLines(run, in.buffer.get() + in.fill, most, kLongestLine, runEnd);
  if (lines == 0) return 0;
  const size_t count = static_cast<size_t>(runEnd - run);
  in.index += count;  // taken before the write: a failing write ends the run anyway
  // Changed where it was read: those bytes are delivered, and are never
  // looked at again (a new position reads them afresh).
  if (change != nullptr) change(run, count);
  PutRun(to, out, run, count);
  return lines;
}

}  // namespace common
