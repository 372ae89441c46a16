#include "common/files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/file_names.h"
#include "common/program_end.h"
#include "common/text.h"
#include "platform/host_files.h"
#include "platform/screen.h"

namespace {

using platform::Host;
using platform::HostAccess;
using platform::HostStatus;

constexpr int kLastChannel = 255;
// Line input read-ahead and output buffer: far larger than the 512 bytes of
// old, for gigabyte files, while positions, the moment old contents go, and
// straight writes of long texts behave as with the small buffer. Larger
// read-aheads measured slower: the block no longer stays in the cache.
constexpr size_t kBufferSize = 64 * 1024;
constexpr size_t kBufferSlack = 16;  // one vector for the line reader's scan
constexpr int64_t kMaxPosition = std::numeric_limits<int32_t>::max();
constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kEndMark = 0x1A;

struct Channel {
  FileMode mode = FileMode::kLineInput;
  int handle = -1;
  uint64_t device = 0;  // the host file's identity, to refuse a second opening
  uint64_t inode = 0;
  // Line input and output: kBufferSize bytes, plus slack for the stop byte
  // that ends the line reader's scan at the end of the data.
  std::unique_ptr<char[]> buffer;
  size_t fill = 0;
  size_t index = 0;
  int64_t start = 0;       // line input: file offset of buffer[0]; output: bytes stored
  bool dataEnded = false;  // line input: physical end or the first 1Ah reached
  bool emptied = false;    // output: old contents discarded (nothing to discard on a device)
  bool regular = true;     // a regular file, not a device or pipe
  bool characterDevice = false;
  int64_t blockOffset = 0;  // block: 0-based position of the next byte
  int64_t hostOffset = 0;   // block: where the host file pointer stands
  bool blockAtEnd = false;  // block: the last read came up short
};

std::array<std::unique_ptr<Channel>, kLastChannel + 1> channels;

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

uint16_t Where(int channel) {
  return static_cast<uint16_t>(channel);
}

// Failures of the device rather than of the file: DOS raised these as
// critical errors; here they end in the report without a retry prompt.
int CriticalErrorNumber(int error, bool characterDevice = false) {
  switch (error) {
    case EROFS:
      return 70;  // write-protected
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case ETIMEDOUT:
      return characterDevice ? 24 : 71;  // not ready
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return 72;  // unrecognised media
#endif
    case ENXIO:
    case ENODEV:
      return 68;  // unrecognised unit
    case EIO:
      return 57;
    default:
      return 0;
  }
}

bool IsSharingViolation(int error) {
  return error == EBUSY || error == ETXTBSY || error == EAGAIN || error == EWOULDBLOCK ||
         error == ENOLCK || error == EDEADLK;
}

int OpenErrorNumber(int error, FileMode mode) {
  if (int number = CriticalErrorNumber(error)) return number;
  if (error == ENOTDIR) return 76;
  if (error == EMFILE || error == ENFILE) return 67;
  if (IsSharingViolation(error)) return 70;
  if (error == EACCES || error == EPERM || error == EISDIR) return 75;
  if (error == ENOENT || mode == FileMode::kLineInput) return 53;
  return 75;
}

int CreateErrorNumber(int error, FileMode mode) {
  if (int number = CriticalErrorNumber(error)) return number;
  if (error == ENOENT || error == ENOTDIR) return 53;  // the path vanished
  // DOS answered a full directory with "access denied", hence 67 for output.
  if (error == ENOSPC || error == EDQUOT || error == EMLINK || error == EMFILE || error == ENFILE ||
      mode == FileMode::kOutput)
    return 67;
  return 75;
}

int ReadErrorNumber(int error, bool characterDevice = false) {
  int number = CriticalErrorNumber(error, characterDevice);
  return number != 0 ? number : 57;
}

int WriteErrorNumber(int error, bool characterDevice = false) {
  if (characterDevice && error == ENOSPC) return 27;  // a printer out of paper
  if (characterDevice && error == EIO) return 25;     // write fault
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return 61;
  if (int number = CriticalErrorNumber(error, characterDevice)) return number;
  return IsSharingViolation(error) ? 70 : 75;
}

int SeekErrorNumber(int error) {
  if (error == EINVAL || error == EOVERFLOW) return 63;
  return ReadErrorNumber(error);
}

// Host paths. Relative names stay relative to the host's working directory.

std::string JoinHost(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  if (directory == "/") return "/" + name;
  return directory + "/" + name;
}

bool IsHostDirectory(const std::string& path) {
  HostStatus status;
  return Host().Status(path, status) == 0 && status.isDirectory;
}

int DepthOf(const std::string& hostDirectory) {
  int depth = 0;
  for (size_t i = 0; i < hostDirectory.size(); ++i)
    if (hostDirectory[i] != '/' && (i == 0 || hostDirectory[i - 1] == '/')) ++depth;
  return depth;
}

// Where the name starts on the host: 0, or 64 when its ".." steps climb
// above the root.
int StartDirectory(const DosPath& path, std::string& directory) {
  // Built fresh and swapped in: assigning short literals trips a false
  // -Wrestrict warning of GCC 12 at -O3.
  std::string start(path.fromRoot ? "/" : ".");
  if (!path.fromRoot && path.climb > 0) {
    std::string working;
    if (Host().WorkingDirectory(working) == 0 && path.climb > DepthOf(working)) return 64;
    std::string up("..");
    for (int i = 1; i < path.climb; ++i) up += "/..";
    start.swap(up);
  }
  directory.swap(start);
  return 0;
}

// The host entry of one DOS component in a host directory.
bool FindEntry(const std::string& directory, const std::string& component, std::string& entry) {
  if (HasWildcard(component)) return false;
  entry = JoinHost(directory, component);
  HostStatus status;
  if (Host().Status(entry, status) == 0) return true;  // the same name: no listing needed
  std::vector<std::string> names;
  if (Host().List(directory, names) != 0) return false;
  const std::string* pick = PickHostEntry(names, component);
  if (pick == nullptr) return false;
  entry = JoinHost(directory, *pick);
  return true;
}

// The host directory of the first `count` components: 0, 64 or 76.
int FindDirectory(const DosPath& path, size_t count, std::string& directory) {
  if (int number = StartDirectory(path, directory)) return number;
  for (size_t i = 0; i < count; ++i) {
    std::string entry;
    if (!FindEntry(directory, path.components[i], entry) || !IsHostDirectory(entry)) return 76;
    directory = entry;
  }
  return 0;
}

bool AnyFileMatches(const std::string& directory, std::string_view pattern) {
  std::vector<std::string> names;
  if (Host().List(directory, names) != 0) return false;
  std::string dosName;
  for (const std::string& name : names) {
    HostStatus status;
    if (DosFormOfHostName(name, dosName) && MatchesPattern(pattern, dosName) &&
        Host().Status(JoinHost(directory, name), status) == 0 && status.isRegular)
      return true;
  }
  return false;
}

// Opening.

bool RefusesAccess(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

int CreateEmpty(const std::string& hostPath, FileMode mode) {
  int handle = -1;
  if (int error = Host().Create(hostPath, handle)) return CreateErrorNumber(error, mode);
  Host().Close(handle);
  return 0;
}

int OpenForLineInput(const std::string& hostPath, int& handle) {
  int error = Host().Open(hostPath, HostAccess::kRead, handle);
  return error != 0 ? OpenErrorNumber(error, FileMode::kLineInput) : 0;
}

int OpenForOutput(const std::string& hostPath, int& handle) {
  // No truncation here: old contents go at the first write-out, or at close.
  int error = Host().Open(hostPath, HostAccess::kWrite, handle);
  if (error == ENOENT) {
    if (int number = CreateEmpty(hostPath, FileMode::kOutput)) return number;
    error = Host().Open(hostPath, HostAccess::kWrite, handle);
  }
  return error != 0 ? OpenErrorNumber(error, FileMode::kOutput) : 0;
}

// Read/write, else write-only, else read-only.
int OpenAsMuchAsAllowed(const std::string& hostPath, int& handle) {
  int error = 0;
  for (HostAccess access : {HostAccess::kReadWrite, HostAccess::kWrite, HostAccess::kRead}) {
    error = Host().Open(hostPath, access, handle);
    if (!RefusesAccess(error)) break;
  }
  return error;
}

int OpenForBlock(const std::string& hostPath, int& handle) {
  int error = OpenAsMuchAsAllowed(hostPath, handle);
  if (error == ENOENT) {
    if (int number = CreateEmpty(hostPath, FileMode::kBlock)) return number;
    error = OpenAsMuchAsAllowed(hostPath, handle);
  }
  return error != 0 ? OpenErrorNumber(error, FileMode::kBlock) : 0;
}

bool IsOpenElsewhere(const HostStatus& file, FileMode mode) {
  for (const auto& other : channels) {
    if (other && other->device == file.device && other->inode == file.inode &&
        (other->mode == FileMode::kOutput || mode == FileMode::kOutput))
      return true;
  }
  return false;
}

// Finds the host file to open: 0 or the error number.
int FindFileToOpen(const DosPath& path, std::string& hostPath) {
  size_t count = path.components.size();
  if (path.allFiles || count == 0) return FindDirectory(path, count, hostPath);  // a directory
  std::string directory;
  if (int number = FindDirectory(path, count - 1, directory)) return number;
  // A file to be created gets the DOS name itself.
  if (!FindEntry(directory, path.components.back(), hostPath))
    hostPath = JoinHost(directory, path.components.back());
  return 0;
}

// Writing out and closing. These report failures by number, so a failing
// file can still be closed before the report.

// Old contents go once, at the first write-out or at close.
int EmptyOnce(Channel& file) {
  if (file.emptied) return 0;
  if (int error = Host().Truncate(file.handle)) return WriteErrorNumber(error);
  file.emptied = true;
  return 0;
}

int WriteOut(Channel& file, const char* bytes, size_t count) {
  if (int number = EmptyOnce(file)) return number;
  for (;;) {
    size_t stored = 0;
    if (int error = Host().Write(file.handle, bytes, count, stored))
      return WriteErrorNumber(error, file.characterDevice);
    file.start += static_cast<int64_t>(stored);
    if (stored == count) return 0;
    // A regular file that takes less is full; a device or pipe may take its
    // bytes in parts, but one that takes none has failed.
    if (file.regular) return 61;
    if (stored == 0) return 25;
    bytes += stored;
    count -= stored;
  }
}

int FinishOutput(Channel& file) {
  size_t count = file.fill;
  file.fill = 0;
  if (count > 0) return WriteOut(file, file.buffer.get(), count);
  return EmptyOnce(file);
}

int Release(std::unique_ptr<Channel> file) {
  int number = file->mode == FileMode::kOutput ? FinishOutput(*file) : 0;
  int error = Host().Close(file->handle);
  if (number == 0 && error != 0 && file->mode == FileMode::kOutput)
    number = WriteErrorNumber(error, file->characterDevice);
  return number;
}

// The file whose operation failed is closed first; a write-out failing on
// the way cannot be reported any more.
[[noreturn]] void Fail(int channel, int number, FailedOp op) {
  if (channels[channel]) Release(std::move(channels[channel]));
  FatalError(number, op, Where(channel));
}

Channel& Use(int channel, FailedOp op) {
  if (channel < 1 || channel > kLastChannel || !channels[channel])
    FatalError(52, op, Where(channel));
  return *channels[channel];
}

int32_t CheckedPosition(int channel, int64_t position, FailedOp op) {
  if (position > kMaxPosition) Fail(channel, 63, op);
  return static_cast<int32_t>(position);
}

// Line input.

bool Refill(int channel, Channel& file, FailedOp op) {
  if (file.dataEnded) return false;
  file.start += static_cast<int64_t>(file.fill);
  file.index = file.fill = 0;
  char* bytes = file.buffer.get();
  size_t got = 0;
  int error = Host().Read(file.handle, bytes, kBufferSize, got);
  platform::KeepScreenCurrent();
  if (error != 0) Fail(channel, ReadErrorNumber(error, file.characterDevice), op);
  if (const void* mark = std::memchr(bytes, kEndMark, got)) {
    got = static_cast<size_t>(static_cast<const char*>(mark) - bytes);
    file.dataEnded = true;  // nothing from the first 1Ah on is delivered
  }
  if (got == 0) file.dataEnded = true;
  file.fill = got;
  bytes[got] = 0;  // stops the scan at the end of the data
  return got > 0;
}

inline bool HasByte(int channel, Channel& file, FailedOp op) {
  return file.index < file.fill || Refill(channel, file, op);
}

inline void AppendToLine(int channel, std::string& line, const char* bytes, size_t count) {
  if (line.size() + count > static_cast<size_t>(kMaxTextLength))
    Fail(channel, 5, FailedOp::kReadLine);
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
    Fail(channel, number, FailedOp::kWriteLine);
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

void CloseChannel(int channel) {
  if (channel < 1 || channel > kLastChannel || !channels[channel]) return;
  if (int number = Release(std::move(channels[channel])))
    FatalError(number, FailedOp::kClose, Where(channel));
}

}  // namespace

void OpenFile(std::string_view name, int channel, FileMode mode) {
  constexpr FailedOp op = FailedOp::kOpen;
  if (channel < 1 || channel > kLastChannel || name.empty()) FatalError(52, op, Where(channel));
  DosPath path = NormaliseName(name);
  if (path.error != 0) FatalError(path.error, op, Where(channel));
  if (path.wildcard) FatalError(64, op, Where(channel));
  if (channels[channel]) FatalError(55, op, Where(channel));
  std::string hostPath;
  if (int number = FindFileToOpen(path, hostPath)) FatalError(number, op, Where(channel));
  HostStatus status;
  if (Host().Status(hostPath, status) == 0) {
    if (status.isDirectory) FatalError(75, op, Where(channel));
    if (IsOpenElsewhere(status, mode)) FatalError(55, op, Where(channel));
  }

  int handle = -1;
  int number = mode == FileMode::kLineInput ? OpenForLineInput(hostPath, handle)
               : mode == FileMode::kOutput  ? OpenForOutput(hostPath, handle)
                                            : OpenForBlock(hostPath, handle);
  if (number != 0) FatalError(number, op, Where(channel));
  if (int error = Host().HandleStatus(handle, status)) {
    Host().Close(handle);
    FatalError(ReadErrorNumber(error), op, Where(channel));
  }

  auto file = std::make_unique<Channel>();
  file->mode = mode;
  file->handle = handle;
  file->device = status.device;
  file->inode = status.inode;
  file->regular = status.isRegular;
  file->characterDevice = status.isCharacterDevice;
  file->emptied = !status.isRegular;
  if (mode != FileMode::kBlock) file->buffer.reset(new char[kBufferSize + kBufferSlack]());
  channels[channel] = std::move(file);
}

void ReadLine(int channel, std::string& line) {
  constexpr FailedOp op = FailedOp::kReadLine;
  Channel& file = Use(channel, op);
  if (file.mode != FileMode::kLineInput) Fail(channel, 54, op);
  if (ReadLineInBuffer(file, line)) return;
  line.clear();
  if (!HasByte(channel, file, op)) Fail(channel, 62, op);
  bool afterLf = false;  // a CR right after stored LFs is stored too
  while (HasByte(channel, file, op)) {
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
        if (HasByte(channel, file, op) && file.buffer[file.index] == kLf) ++file.index;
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
  Channel& file = Use(channel, op);
  if (file.mode != FileMode::kOutput) Fail(channel, 54, op);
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
    if (int number = WriteOut(file, text.data(), text.size())) Fail(channel, number, op);
  } else {
    Put(channel, file, text.data(), text.size());
  }
  Put(channel, file, "\r\n", 2);
}

bool AtEnd(int channel) {
  constexpr FailedOp op = FailedOp::kAtEnd;
  Channel& file = Use(channel, op);
  switch (file.mode) {
    case FileMode::kLineInput:
      return !HasByte(channel, file, op);
    case FileMode::kBlock:
      return file.blockAtEnd;
    case FileMode::kOutput:
      break;
  }
  Fail(channel, 54, op);
}

int32_t FilePosition(int channel) {
  constexpr FailedOp op = FailedOp::kPosition;
  Channel& file = Use(channel, op);
  int64_t next = 0;
  switch (file.mode) {
    case FileMode::kLineInput:
      next = file.start + static_cast<int64_t>(file.index);
      break;
    case FileMode::kOutput:
      next = file.start + static_cast<int64_t>(file.fill);
      break;
    case FileMode::kBlock:
      next = file.blockOffset;
      break;
  }
  return CheckedPosition(channel, next + 1, op);
}

void SetFilePosition(int channel, int32_t position) {
  constexpr FailedOp op = FailedOp::kSetPosition;
  Channel& file = Use(channel, op);
  if (position <= 0) Fail(channel, 63, op);
  if (file.mode == FileMode::kOutput) Fail(channel, 54, op);
  int64_t offset = position - 1;
  if (file.mode == FileMode::kBlock) {
    file.blockOffset = offset;
    return;
  }
  if (int error = Host().Seek(file.handle, offset)) Fail(channel, SeekErrorNumber(error), op);
  file.start = offset;
  file.index = file.fill = 0;
  file.dataEnded = false;
}

int32_t FileLength(int channel) {
  constexpr FailedOp op = FailedOp::kLength;
  Channel& file = Use(channel, op);
  int64_t length = file.start + static_cast<int64_t>(file.fill);
  if (file.mode != FileMode::kOutput) {
    HostStatus status;
    if (int error = Host().HandleStatus(file.handle, status))
      Fail(channel, ReadErrorNumber(error), op);
    length = status.size;
  }
  return CheckedPosition(channel, length, op);
}

void ReadBlock(int channel, int32_t position, std::string& buffer) {
  constexpr FailedOp op = FailedOp::kReadBlock;
  Channel& file = Use(channel, op);
  if (position <= 0) Fail(channel, 63, op);
  if (file.mode != FileMode::kBlock) Fail(channel, 54, op);
  if (buffer.empty()) return;
  int64_t offset = position - 1;
  if (offset != file.hostOffset) {
    if (int error = Host().Seek(file.handle, offset)) Fail(channel, SeekErrorNumber(error), op);
    file.hostOffset = offset;
  }
  size_t total = 0;
  while (total < buffer.size()) {
    size_t got = 0;
    int error = Host().Read(file.handle, buffer.data() + total, buffer.size() - total, got);
    platform::KeepScreenCurrent();
    if (error != 0) Fail(channel, ReadErrorNumber(error, file.characterDevice), op);
    if (got == 0) break;
    total += got;
  }
  file.hostOffset = file.blockOffset = offset + static_cast<int64_t>(total);
  file.blockAtEnd = total < buffer.size();
  if (file.blockAtEnd) std::memset(buffer.data() + total, 0, buffer.size() - total);
}

void CloseFiles(std::initializer_list<int> channelList) {
  if (channelList.size() == 0) return CloseAllFiles();
  for (int channel : channelList) CloseChannel(channel);
}

void CloseAllFiles() {
  for (int channel = 1; channel <= kLastChannel; ++channel) CloseChannel(channel);
}

void CloseAllFilesQuietly() {
  for (auto& file : channels) {
    if (file) Release(std::move(file));
  }
}

bool FileExists(std::string_view name) {
  DosPath path = NormaliseName(name);
  // No file can bear a name the rules refuse (a tab typed into the name, say):
  // such a name is simply not found. Only an unknown drive is a failure.
  if (path.error == 64) return false;
  if (path.error != 0) FatalError(path.error, FailedOp::kExists);
  size_t count = path.components.size();
  if (!path.allFiles && count == 0) return false;  // "." and the like: a directory
  std::string directory;
  int number = FindDirectory(path, path.allFiles ? count : count - 1, directory);
  if (number != 0) return false;  // a missing path, or one above the root, is no error here
  if (path.allFiles) return AnyFileMatches(directory, "*.*");
  const std::string& last = path.components.back();
  if (HasWildcard(last)) return AnyFileMatches(directory, last);
  std::string entry;
  HostStatus status;
  return FindEntry(directory, last, entry) && Host().Status(entry, status) == 0 && status.isRegular;
}
