#include "common/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "common/channels.h"
#include "common/dos_errors.h"
#include "common/file_failure.h"
#include "common/file_names.h"
#include "common/letter_case.h"
#include "common/line_io.h"
#include "common/name_lookup.h"
#include "platform/host_files.h"
#include "platform/process.h"

namespace common {

namespace {

using platform::Host;
using platform::HostAccess;
using platform::HostStatus;

uint16_t Where(int channel) {
  return static_cast<uint16_t>(channel);
}

int32_t CheckedPosition(int channel, int64_t position, FailedOp op) {
  if (position > kMaxPosition) FailChannel(channel, kBadPosition, op);
  return static_cast<int32_t>(position);
}

// Opening. Files are made with an exclusive create, which never follows a
// symbolic link and never empties what is there: a file must not come into
// being anywhere but under the name asked for.

int CreateEmpty(const std::string& hostPath, FileMode mode) {
  int handle = -1;
  if (const platform::HostError error = Host().Create(hostPath, handle))
    return NoteHostError(error, CreateErrorNumber(error.error, mode));
  Host().Close(handle);
  return 0;
}

// Inputs are only read: no write access that watchers of the file would
// take for a change, and a file that has gone is not made again.
int OpenForReading(const HostFile& file, FileMode mode, int& handle) {
  const platform::HostError error = OpenFoundFile(file, HostAccess::kRead, handle);
  return error ? NoteHostError(error, OpenErrorNumber(error.error, mode)) : 0;
}

int OpenForOutput(const std::string& hostPath, int& handle) {
  // No truncation here: old contents go at the first write-out, or at close.
  platform::HostError error = Host().Open(hostPath, HostAccess::kWrite, handle);
  if (error.error == ENOENT) {
    if (int number = CreateEmpty(hostPath, FileMode::kOutput)) return number;
    error = Host().Open(hostPath, HostAccess::kWrite, handle);
  }
  return error ? NoteHostError(error, OpenErrorNumber(error.error, FileMode::kOutput)) : 0;
}

// A new file or nothing: whatever holds the name, even one that appeared
// after the caller's own check, is left alone, and the report names it as
// the host's own refusal would.
int OpenForNewOutput(const HostFile& file, int& handle) {
  const platform::HostError error = file.found ? EEXIST : CreateMadeFile(file, handle);
  return error ? NoteHostError(error, CreateErrorNumber(error.error, FileMode::kNewOutput)) : 0;
}

// Read/write, else write-only, else read-only.
platform::HostError OpenAsMuchAsAllowed(const std::string& hostPath, int& handle) {
  platform::HostError error;
  for (HostAccess access : {HostAccess::kReadWrite, HostAccess::kWrite, HostAccess::kRead}) {
    error = Host().Open(hostPath, access, handle);
    if (!RefusesAccess(error.error)) break;
  }
  return error;
}

int OpenForBlock(const std::string& hostPath, int& handle) {
  platform::HostError error = OpenAsMuchAsAllowed(hostPath, handle);
  if (error.error == ENOENT) {
    if (int number = CreateEmpty(hostPath, FileMode::kBlock)) return number;
    error = OpenAsMuchAsAllowed(hostPath, handle);
  }
  return error ? NoteHostError(error, OpenErrorNumber(error.error, FileMode::kBlock)) : 0;
}

int OpenHostFile(const HostFile& file, FileMode mode, int& handle) {
  switch (mode) {
    case FileMode::kLineInput:
    case FileMode::kBlockInput:
      return OpenForReading(file, mode, handle);
    case FileMode::kOutput:
      return OpenForOutput(file.path, handle);
    case FileMode::kNewOutput:
      return OpenForNewOutput(file, handle);
    case FileMode::kBlock:
      break;
  }
  return OpenForBlock(file.path, handle);
}

// An existing file is found by its name as typed; a file to be made goes
// under its 8 + 3 name, which a new output may not find taken.
int FindFile(const DosPath& path, FileMode mode, HostFile& file) {
  if (mode == FileMode::kNewOutput) return FindMadeFile(path, file);
  int number = FindHostFile(path, file);
  if (number == 0 && !file.found && (mode == FileMode::kOutput || mode == FileMode::kBlock))
    number = FindMadeFile(path, file);
  return number;
}

// A name the rules refuse ends in the fatal report, whose line tells the
// name as it was given and the rule it breaks.
[[noreturn]] void RefuseName(std::string_view name, const DosPath& path, NameFault fault,
                             int number, FailedOp op, uint16_t where) {
  if (number == kBadFileName && fault != NameFault::kNone) {
    char shown = 0;
    const char* words = NameFaultWords(fault, path.faultCharacter, shown);
    NoteBadName(name, words, shown);
  }
  FatalError(number, op, where);
}

// The name as the exists test and the collision checks see it; false when
// it stands for no file. A blank ends a DOS name, so a name holding one is
// no file at all ("MENU.DOC EXTRA" is not MENU.DOC). A name the rules refuse
// ends in the fatal report.
bool NormaliseForSearch(std::string_view name, DosPath& path) {
  if (name.find(' ') != std::string_view::npos) return false;
  NoteFailedFile("find", UpperCased(name));
  path = NormaliseName(name);
  NameFault fault = NameFault::kNone;
  if (int number = CheckHostName(path, &fault))
    RefuseName(name, path, fault, number, FailedOp::kExists, 0);
  return true;
}

// A directory is no file to open (75); a file another channel has open
// in a way that rules this one out is error 55.
int OpeningRefusal(const HostStatus& status, FileMode mode) {
  if (status.isDirectory) return kFileAccessError;
  if (IsOpenElsewhere(status.device, status.inode, mode)) return kFileAlreadyOpen;
  return 0;
}

void CloseChannel(int channel) {
  Channel* file = OpenChannel(channel);
  if (file == nullptr) return;
  NoteFailedFile("write", file->name);  // closing writes out what is left
  const bool output = IsOutputMode(file->mode);
  const std::string name = file->name;
  if (const ChannelFailure failure = ReleaseChannel(channel)) {
    if (output) NoteIncompleteFile(name);
    FatalError(NoteChannelFailure(failure), FailedOp::kClose, Where(channel));
  }
  if (output) NoteWholeFile(name);
}

}  // namespace

void OpenFile(std::string_view name, int channel, FileMode mode) {
  constexpr FailedOp op = FailedOp::kOpen;
  // Named upper-cased, as the messages show a name typed in any case.
  const std::string shownName = UpperCased(name);
  NoteFailedFile(mode == FileMode::kNewOutput ? "create" : "open", shownName);
  if (channel < 1 || channel > kLastChannel || name.empty())
    FatalError(kBadChannel, op, Where(channel));
  DosPath path = NormaliseName(name);
  NameFault fault = NameFault::kNone;
  if (int number = CheckHostName(path, &fault))
    RefuseName(name, path, fault, number, op, Where(channel));
  if (path.wildcard) RefuseName(name, path, NameFault::kWildcard, kBadFileName, op, Where(channel));
  if (OpenChannel(channel) != nullptr) FatalError(kFileAlreadyOpen, op, Where(channel));
  HostFile file;
  if (int number = FindFile(path, mode, file)) FatalError(number, op, Where(channel));
  HostStatus status;
  // An input of the held folder is told apart by its handle: its path may
  // lead elsewhere by now.
  const bool reads = mode == FileMode::kLineInput || mode == FileMode::kBlockInput;
  const bool checkedByPath = mode != FileMode::kNewOutput && !(reads && file.inHeldFolder) &&
                             !Host().Status(file.path, status);
  if (checkedByPath) {
    if (int number = OpeningRefusal(status, mode)) FatalError(number, op, Where(channel));
  }

  // The record and its buffer come before the file: memory running out once
  // a new file is made would leave a file that no report names.
  auto record = std::make_unique<Channel>();
  record->name = shownName;
  record->mode = mode;
  if (IsOutputMode(mode)) record->buffer = NewBuffer(kBufferSize);
  if (mode == FileMode::kLineInput) record->buffer = NewBuffer(kReadAheadSize);

  int handle = -1;
  if (int number = OpenHostFile(file, mode, handle)) FatalError(number, op, Where(channel));
  int refusal = 0;
  if (const platform::HostError error = Host().HandleStatus(handle, status)) {
    refusal = NoteHostError(error, ReadErrorNumber(error.error));
  } else if (reads && !checkedByPath) {
    refusal = OpeningRefusal(status, mode);
  }
  if (refusal != 0) {
    Host().Close(handle);
    // A file made just now stays, and the report names it.
    if (mode == FileMode::kNewOutput) NoteIncompleteFile(shownName);
    FatalError(refusal, op, Where(channel));
  }

  record->handle = handle;
  record->device = status.device;
  record->inode = status.inode;
  record->born = status.born;
  record->changed = status.changed;
  record->regular = status.isRegular;
  record->characterDevice = status.isCharacterDevice;
  // Nothing to discard in a file made just now, or on a device.
  record->emptied = !status.isRegular || mode == FileMode::kNewOutput;
  // What a pipe or device will deliver is not known: only a regular file
  // promises a length.
  record->length = status.isRegular ? status.size : 0;
  AttachChannel(channel, std::move(record));
  // Asked with the new file on its channel: the folder's listing may need
  // memory, and a report of running out, or of the twin, names the file
  // among the outputs left open, which it stays.
  if (mode == FileMode::kNewOutput && TakenInAnotherCase(file))
    FatalError(NoteCauseWords("another entry took its name in another case", kFileAlreadyExists),
               op, Where(channel));
}

FileIdentity IdentityOf(int channel) {
  const Channel& file = UseChannel(channel, FailedOp::kOpen);
  return {file.device, file.inode, file.length, file.born, file.changed};
}

TextAfterMark FindTextAfterMark(int channel, int64_t linesRead) {
  constexpr FailedOp op = FailedOp::kReadLine;
  Channel& file = UseChannel(channel, op);
  TextAfterMark after;
  if (file.mode != FileMode::kLineInput || file.markOffset < 0) return after;
  const int64_t mark = file.markOffset;
  // Read from two bytes before it, which tell whether it starts a line:
  // after a CR, or the LF of a CR LF.
  const int64_t from = std::max<int64_t>(mark - 2, 0);
  if (const platform::HostError error = Host().Seek(file.handle, from))
    FailChannel(channel, NoteHostError(error, SeekErrorNumber(error.error)), op);
  char before[2] = {'\r', '\n'};  // the start of the file starts a line
  bool text = false;
  for (int64_t offset = from;;) {
    size_t got = 0;
    char* bytes = file.buffer.get();
    if (const platform::HostError error = Host().Read(file.handle, bytes, kReadAheadSize, got))
      FailChannel(channel, NoteHostError(error, ReadErrorNumber(error.error)), op);
    if (got == 0) break;
    // The bytes before the mark come first, in the first read.
    size_t i = 0;
    for (; i < got && offset + static_cast<int64_t>(i) < mark; ++i) {
      before[0] = before[1];
      before[1] = bytes[i];
    }
    if (i < got && offset + static_cast<int64_t>(i) == mark) ++i;
    const std::string_view rest(bytes + i, got - i);
    after.lineEnds += std::count(rest.begin(), rest.end(), '\r');
    text = text || rest.find_first_not_of('\x1A') != std::string_view::npos;
    after.bytes += static_cast<int64_t>(rest.size());
    offset += static_cast<int64_t>(got);
  }
  // The reader's data ends at the mark as before; its buffer held the rest.
  file.start = mark;
  file.index = file.fill = 0;
  if (!text) return TextAfterMark();
  const bool startsLine = before[1] == '\r' || (before[1] == '\n' && before[0] == '\r');
  after.position = mark + 1;
  after.line = std::max<int64_t>(startsLine ? linesRead + 1 : linesRead, 1);
  return after;
}

void RequireOrdinaryFile(int channel) {
  const Channel& file = UseChannel(channel, FailedOp::kOpen);
  if (file.regular) return;
  // The exists test takes only ordinary files: what holds the name now is
  // not the file it found.
  FailChannel(channel, NoteCauseWords("no ordinary file any more", kFileNotFound), FailedOp::kOpen);
}

void RequireSameFile(int channel, const FileIdentity& counted) {
  RequireOrdinaryFile(channel);
  const Channel& file = UseChannel(channel, FailedOp::kOpen);
  const char* change = nullptr;
  // A file made in the place of a removed one may get its inode again: its
  // birth tells them apart. Where the host does not tell births, its status
  // change does, which also refuses a file that only grew.
  const bool births = counted.born != 0 || file.born != 0;
  if (file.device != counted.device || file.inode != counted.inode ||
      (births && file.born != counted.born)) {
    change = "another file took its name after the count";
  } else if (file.length < counted.length) {
    change = "cut short after the count";
  } else if (!births && file.changed != counted.changed) {
    change = "changed after the count";
  }
  if (change == nullptr) return;
  FailChannel(channel, NoteCauseWords(change, kReadPastEnd), FailedOp::kOpen);
}

void RefuseInputAsOutput(std::string_view name, int channel) {
  uint64_t device = 0, inode = 0;
  if (!platform::StdoutIdentity(device, inode)) return;
  DosPath path = NormaliseName(name);
  HostFile file;
  HostStatus status;
  // A name the open refuses is left to it.
  if (CheckHostName(path) != 0 || path.wildcard || FindHostFile(path, file) != 0 ||
      Host().Status(file.path, status))
    return;
  if (status.device != device || status.inode != inode) return;
  platform::DiscardStdout();
  NoteFailedFile("open", UpperCased(name));
  FatalError(NoteCauseWords("standard output goes into it", kFileAlreadyOpen), FailedOp::kOpen,
             Where(channel));
}

bool AtEnd(int channel) {
  constexpr FailedOp op = FailedOp::kAtEnd;
  Channel& file = UseChannel(channel, op);
  switch (file.mode) {
    case FileMode::kLineInput:
      return !HasLineByte(channel, file, op);
    case FileMode::kBlock:
    case FileMode::kBlockInput:
      return file.blockAtEnd;
    case FileMode::kOutput:
    case FileMode::kNewOutput:
      break;
  }
  FailChannel(channel, kWrongMode, op);
}

int32_t FilePosition(int channel) {
  constexpr FailedOp op = FailedOp::kPosition;
  Channel& file = UseChannel(channel, op);
  int64_t next = 0;
  switch (file.mode) {
    case FileMode::kLineInput:
      next = file.start + static_cast<int64_t>(file.index);
      break;
    case FileMode::kOutput:
    case FileMode::kNewOutput:
      next = file.start + static_cast<int64_t>(file.fill);
      break;
    case FileMode::kBlock:
    case FileMode::kBlockInput:
      next = file.blockOffset;
      break;
  }
  return CheckedPosition(channel, next + 1, op);
}

void SetFilePosition(int channel, int32_t position) {
  constexpr FailedOp op = FailedOp::kSetPosition;
  Channel& file = UseChannel(channel, op);
  if (position <= 0) FailChannel(channel, kBadPosition, op);
  if (IsOutputMode(file.mode)) FailChannel(channel, kWrongMode, op);
  int64_t offset = position - 1;
  if (IsBlockMode(file.mode)) {
    file.blockOffset = offset;
    return;
  }
  if (const platform::HostError error = Host().Seek(file.handle, offset))
    FailChannel(channel, NoteHostError(error, SeekErrorNumber(error.error)), op);
  DropReadAhead(file, offset);
}

int32_t FileLength(int channel) {
  constexpr FailedOp op = FailedOp::kLength;
  Channel& file = UseChannel(channel, op);
  int64_t length = file.start + static_cast<int64_t>(file.fill);
  if (!IsOutputMode(file.mode)) {
    HostStatus status;
    if (const platform::HostError error = Host().HandleStatus(file.handle, status))
      FailChannel(channel, NoteHostError(error, ReadErrorNumber(error.error)), op);
    length = status.size;
  }
  return CheckedPosition(channel, length, op);
}

void ReadBlock(int channel, int32_t position, std::string& buffer) {
  constexpr FailedOp op = FailedOp::kReadBlock;
  Channel& file = UseChannel(channel, op);
  if (position <= 0) FailChannel(channel, kBadPosition, op);
  if (!IsBlockMode(file.mode)) FailChannel(channel, kWrongMode, op);
  if (buffer.empty()) return;
  int64_t offset = position - 1;
  if (offset != file.hostOffset) {
    if (const platform::HostError error = Host().Seek(file.handle, offset))
      FailChannel(channel, NoteHostError(error, SeekErrorNumber(error.error)), op);
    file.hostOffset = offset;
  }
  // Straight into the caller's text; a pipe or device may take more than
  // one read to fill it.
  size_t total = 0;
  while (total < buffer.size()) {
    size_t got = 0;
    const platform::HostError error =
        Host().Read(file.handle, buffer.data() + total, buffer.size() - total, got);
    if (error)
      FailChannel(channel, NoteHostError(error, ReadErrorNumber(error.error, file.characterDevice)),
                  op);
    if (got == 0) break;
    total += got;
  }
  file.hostOffset = file.blockOffset = offset + static_cast<int64_t>(total);
  file.blockAtEnd = total < buffer.size();
  if (file.blockAtEnd) std::memset(buffer.data() + total, 0, buffer.size() - total);
}

std::string_view ViewBlock(int channel, int32_t position, int32_t most) {
  constexpr FailedOp op = FailedOp::kReadBlock;
  Channel& file = UseChannel(channel, op);
  if (position <= 0) FailChannel(channel, kBadPosition, op);
  if (!IsBlockMode(file.mode)) FailChannel(channel, kWrongMode, op);
  if (most <= 0) return {};
  if (!file.buffer) file.buffer = NewBuffer(kBlockViewSize);
  const int64_t offset = position - 1;
  if (offset < file.start || offset >= file.start + static_cast<int64_t>(file.fill)) {
    if (offset != file.hostOffset) {
      if (const platform::HostError error = Host().Seek(file.handle, offset))
        FailChannel(channel, NoteHostError(error, SeekErrorNumber(error.error)), op);
      file.hostOffset = offset;
    }
    file.start = offset;
    file.fill = 0;
    size_t got = 0;
    const platform::HostError error =
        Host().Read(file.handle, file.buffer.get(), kBlockViewSize, got);
    if (error)
      FailChannel(channel, NoteHostError(error, ReadErrorNumber(error.error, file.characterDevice)),
                  op);
    file.hostOffset += static_cast<int64_t>(got);
    // The caller asked for bytes that are not there: the file is shorter
    // than the caller was told.
    if (got == 0) FailChannel(channel, kReadPastEnd, op);
    file.fill = got;
  }
  const size_t at = static_cast<size_t>(offset - file.start);
  const size_t count = std::min(file.fill - at, static_cast<size_t>(most));
  file.blockOffset = offset + static_cast<int64_t>(count);
  file.blockAtEnd = false;
  return {file.buffer.get() + at, count};
}

void CloseFiles(std::initializer_list<int> channelList) {
  if (channelList.size() == 0) return CloseAllFiles();
  for (int channel : channelList) CloseChannel(channel);
}

void CloseAllFiles() {
  for (int channel = 1; channel <= kLastChannel; ++channel) CloseChannel(channel);
  ReleaseHeldFolder();
}

bool FileExists(std::string_view name) {
  DosPath path;
  return NormaliseForSearch(name, path) && HostFileExists(path);
}

bool FileNameTaken(std::string_view name) {
  DosPath path;
  return NormaliseForSearch(name, path) && HostNameTaken(path);
}

MissingFile ExplainMissingFile(std::string_view name, std::vector<std::string>& alike) {
  DosPath path;
  alike.clear();
  return NormaliseForSearch(name, path) ? ExplainMissingFile(path, alike)
                                        : MissingFile::kUnexplained;
}

size_t FirstTakenName(const std::vector<std::string>& names) {
  // All asked of the held folder at once: one listing answers them.
  for (const std::string& name : names)
    if (name.find(' ') == std::string::npos) ExpectMadeName(NormaliseName(name));
  for (size_t i = 0; i < names.size(); ++i)
    if (FileNameTaken(names[i])) return i;
  return std::string::npos;
}

void HoldFolderOf(std::string_view name) {
  DosPath path;
  if (NormaliseForSearch(name, path)) HoldFolderOf(path);
}

}  // namespace common
