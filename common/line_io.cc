#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/dos_errors.h"
#include "common/file_failure.h"
#include "common/line_io.h"
#include "common/text.h"
#include "platform/host_files.h"
#include "platform/screen.h"

namespace {

using platform::Host;

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kEndMark = 0x1A;

// The first CR, LF or NUL from `p` on. 1Ah never reaches the scan, since a
// read-ahead ends at the first one; the stop byte after the data, and the
// buffer's slack, keep the loads inside the buffer.
#if defined(__SSE2__)
inline const char* FindRunStop(const char* p) {
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i nul = _mm_setzero_si128();
  for (;; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                      _mm_cmpeq_epi8(v, nul));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return p + std::countr_zero(mask);
  }
}
#else
// High bit set in every byte of `word` that is zero, and nowhere else (no
// borrow runs between bytes, so the first hit is exact on either byte order).
inline uint64_t ZeroBytes(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// Eight bytes at a time.
inline const char* FindRunStop(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  for (;; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    uint64_t hits = ZeroBytes(word) | ZeroBytes(word ^ (kOnes * static_cast<uint8_t>(kCr))) |
                    ZeroBytes(word ^ (kOnes * static_cast<uint8_t>(kLf)));
    if (hits != 0) {
      int bit = std::endian::native == std::endian::little ? std::countr_zero(hits)
                                                           : std::countl_zero(hits);
      return p + bit / 8;
    }
  }
}
#endif

// Line input.

bool Refill(int channel, Channel& file, FailedOp op) {
  if (file.dataEnded) return false;
  file.start += static_cast<int64_t>(file.fill);
  file.index = file.fill = 0;
  char* bytes = file.buffer.get();
  size_t got = 0;
  int error = Host().Read(file.handle, bytes, kBufferSize, got);
  platform::KeepScreenCurrent();
  if (error != 0) FailChannel(channel, ReadErrorNumber(error, file.characterDevice), op);
  if (const void* mark = std::memchr(bytes, kEndMark, got)) {
    got = static_cast<size_t>(static_cast<const char*>(mark) - bytes);
    file.dataEnded = true;  // nothing from the first 1Ah on is delivered
  }
  if (got == 0) file.dataEnded = true;
  file.fill = got;
  bytes[got] = 0;  // stops the scan at the end of the data
  return got > 0;
}

inline void AppendToLine(int channel, std::string& line, const char* bytes, size_t count) {
  if (line.size() + count > static_cast<size_t>(kMaxTextLength))
    FailChannel(channel, 5, FailedOp::kReadLine);
  line.append(bytes, count);
}

// The common line, taken in one go: a run without LF or NUL that ends in a
// CR, with the byte after the CR inside the buffer too. Anything else is
// left untouched for the byte-by-byte rules.
inline bool ReadLineInBuffer(Channel& file, std::string& line) {
  const char* bytes = file.buffer.get();
  const char* run = bytes + file.index;
  const char* cr = FindRunStop(run);
  const size_t end = static_cast<size_t>(cr - bytes);
  if (*cr != kCr || end + 1 >= file.fill) return false;  // also the stop byte at fill
  const size_t length = static_cast<size_t>(cr - run);
  if (length > static_cast<size_t>(kMaxTextLength)) return false;  // reported by the rules
  line.assign(run, length);
  file.index = end + 1 + (bytes[end + 1] == kLf ? 1 : 0);
  return true;
}

// Output.

void WriteBuffer(int channel, Channel& file) {
  size_t count = file.fill;
  file.fill = 0;  // on failure, what did not reach the file is lost
  if (int number = WriteOut(file, file.buffer.get(), count))
    FailChannel(channel, number, FailedOp::kWriteLine);
}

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

}  // namespace

bool HasLineByte(int channel, Channel& file, FailedOp op) {
  return file.index < file.fill || Refill(channel, file, op);
}

void DropReadAhead(Channel& file, int64_t offset) {
  file.start = offset;
  file.index = file.fill = 0;
  file.dataEnded = false;
}

void ReadLine(int channel, std::string& line) {
  constexpr FailedOp op = FailedOp::kReadLine;
  Channel& file = UseChannel(channel, op);
  if (file.mode != FileMode::kLineInput) FailChannel(channel, 54, op);
  if (ReadLineInBuffer(file, line)) return;
  line.clear();
  if (!HasLineByte(channel, file, op)) FailChannel(channel, 62, op);
  bool afterLf = false;  // a CR right after stored LFs is stored too
  while (HasLineByte(channel, file, op)) {
    const char* bytes = file.buffer.get();
    const char* run = bytes + file.index;
    const char* p = FindRunStop(run);
    if (p != run) {
      AppendToLine(channel, line, run, static_cast<size_t>(p - run));
      afterLf = false;
    }
    file.index = static_cast<size_t>(p - bytes);
    if (file.index == file.fill) continue;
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
  if (!IsOutputMode(file.mode)) FailChannel(channel, 54, op);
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
    if (int number = WriteOut(file, text.data(), text.size())) FailChannel(channel, number, op);
  } else {
    Put(channel, file, text.data(), text.size());
  }
  Put(channel, file, "\r\n", 2);
}
