#include "common/dos_errors.h"

#include <cerrno>
#include <cstdint>

#include "common/file_mode.h"

namespace common {

namespace {

// The kinds of operation the table tells apart: the columns of kNumbers.
enum Operation {
  kOpenInput,    // line or block input: a file that is not there to read
  kOpenOther,    // output, or block mode
  kCreateBlock,  // a block file the open makes
  kCreateOther,  // an output file: DOS answered a full directory with
                 // "access denied", hence too many files
  kReadFile,
  kReadDevice,  // a character device: not ready rather than the disk
  kWriteFile,
  kWriteDevice,  // a printer: out of paper for a full one
  kSeek,
  kConsoleWrite,  // standard output: a full disk, else a device write fault
  kOperations
};

struct Row {
  int error;  // -1 for the last row: any other errno
  uint8_t numbers[kOperations];
};

// The first row of the errno wins. The device's own failures (read-only,
// no medium, unknown unit, I/O) come first: DOS raised these as critical
// errors; here they end in the report without a retry prompt.
// Columns: open (input, other), create (block, other), read (file, device),
// write (file, device), seek, console write.
constexpr Row kNumbers[] = {
    {EROFS, {70, 70, 70, 70, 70, 70, 70, 70, 70, 25}},  // write-protected
#ifdef ENOMEDIUM
    {ENOMEDIUM, {71, 71, 71, 71, 71, 24, 71, 24, 71, 25}},
#endif
    {ETIMEDOUT, {71, 71, 71, 71, 71, 24, 71, 24, 71, 25}},
#ifdef EMEDIUMTYPE
    {EMEDIUMTYPE, {72, 72, 72, 72, 72, 72, 72, 72, 72, 25}},  // unrecognised media
#endif
    {ENXIO, {68, 68, 68, 68, 68, 68, 68, 68, 68, 25}},  // unrecognised unit
    {ENODEV, {68, 68, 68, 68, 68, 68, 68, 68, 68, 25}},
    {EIO, {57, 57, 57, 57, 57, 57, 57, 25, 57, 25}},
    {ENOTDIR, {76, 76, 53, 53, 57, 57, 75, 75, 57, 25}},  // a creation's path vanished
    {EMFILE, {67, 67, 67, 67, 57, 57, 75, 75, 57, 25}},
    {ENFILE, {67, 67, 67, 67, 57, 57, 75, 75, 57, 25}},
    // Sharing and lock violations.
    {EBUSY, {70, 70, 75, 67, 57, 57, 70, 70, 57, 25}},
    {ETXTBSY, {70, 70, 75, 67, 57, 57, 70, 70, 57, 25}},
    {EAGAIN, {70, 70, 75, 67, 57, 57, 70, 70, 57, 25}},
    {EWOULDBLOCK, {70, 70, 75, 67, 57, 57, 70, 70, 57, 25}},
    {ENOLCK, {70, 70, 75, 67, 57, 57, 70, 70, 57, 25}},
    {EDEADLK, {70, 70, 75, 67, 57, 57, 70, 70, 57, 25}},
    {EACCES, {75, 75, 75, 67, 57, 57, 75, 75, 57, 25}},
    {EPERM, {75, 75, 75, 67, 57, 57, 75, 75, 57, 25}},
    {EISDIR, {75, 75, 75, 67, 57, 57, 75, 75, 57, 25}},
    {ENOENT, {53, 53, 53, 53, 57, 57, 75, 75, 57, 25}},
    {EEXIST, {53, 75, 58, 58, 57, 57, 75, 75, 57, 25}},  // a file or link appeared there
    {ENOSPC, {53, 75, 67, 67, 57, 57, 61, 27, 57, 61}},
#ifdef EDQUOT  // not in every C library (Windows' has not)
    {EDQUOT, {53, 75, 67, 67, 57, 57, 61, 61, 57, 25}},
#endif
    {EMLINK, {53, 75, 67, 67, 57, 57, 75, 75, 57, 25}},
    {EFBIG, {53, 75, 75, 67, 57, 57, 61, 61, 57, 25}},
    {EINVAL, {53, 75, 75, 67, 57, 57, 75, 75, 63, 25}},
    {EOVERFLOW, {53, 75, 75, 67, 57, 57, 75, 75, 63, 25}},
    {-1, {53, 75, 75, 67, 57, 57, 75, 75, 57, 25}},
};

int NumberOf(int error, Operation operation) {
  for (const Row& row : kNumbers)
    if (row.error == error || row.error == -1) return row.numbers[operation];
  return kFileAccessError;  // not reached: the last row takes every errno
}

bool IsInputMode(FileMode mode) {
  return mode == FileMode::kLineInput || mode == FileMode::kBlockInput;
}

}  // namespace

const char* ErrorMeaning(int number) {
  switch (number) {
#define COMMON_DOS_ERROR_MEANING(name, number, meaning) \
  case name:                                            \
    return meaning;
    COMMON_DOS_ERRORS(COMMON_DOS_ERROR_MEANING)
#undef COMMON_DOS_ERROR_MEANING
    default:
      return nullptr;
  }
}

int OpenErrorNumber(int error, FileMode mode) {
  return NumberOf(error, IsInputMode(mode) ? kOpenInput : kOpenOther);
}

int CreateErrorNumber(int error, FileMode mode) {
  return NumberOf(error, mode == FileMode::kBlock ? kCreateBlock : kCreateOther);
}

int ReadErrorNumber(int error, bool characterDevice) {
  return NumberOf(error, characterDevice ? kReadDevice : kReadFile);
}

int WriteErrorNumber(int error, bool characterDevice) {
  return NumberOf(error, characterDevice ? kWriteDevice : kWriteFile);
}

int SeekErrorNumber(int error) {
  return NumberOf(error, kSeek);
}

int ConsoleWriteErrorNumber(int error) {
  return NumberOf(error, kConsoleWrite);
}

bool RefusesAccess(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

}  // namespace common
