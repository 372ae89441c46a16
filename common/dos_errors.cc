#include "common/dos_errors.h"

#include <cerrno>

#include "common/failure.h"
#include "common/file_mode.h"

namespace common {

namespace {

struct Meaning {
  ErrorNumber number;
  const char* text;
};

// Every number of the table in dos_errors.h, in its order.
constexpr Meaning kMeanings[] = {
    {kTextTooLong, "line over 32,767 bytes"},
    {kOutOfMemory, "out of memory"},
    {kOutOfTextSpace, "out of text space"},
    {kDeviceNotReady, "device not ready"},
    {kDeviceWriteFault, "device write fault"},
    {kOutOfPaper, "printer out of paper"},
    {kBadChannel, "bad channel or empty file name"},
    {kFileNotFound, "file not found"},
    {kWrongMode, "operation not allowed in the file's mode"},
    {kFileAlreadyOpen, "file already open"},
    {kDeviceIoError, "device input/output error"},
    {kFileAlreadyExists, "file already exists"},
    {kDiskFull, "disk full"},
    {kReadPastEnd, "reading past the end of the input"},
    {kBadPosition, "bad byte position"},
    {kBadFileName, "bad file name"},
    {kTooManyFiles, "too many files open"},
    {kNoSuchDrive, "no such drive"},
    {kPermissionDenied, "permission denied"},
    {kDiskNotReady, "disk not ready"},
    {kDiskMediaError, "disk media error"},
    {kFileAccessError, "path or file access error"},
    {kPathNotFound, "path not found"},
};

// Failures of the device rather than of the file: DOS raised these as
// critical errors; here they end in the report without a retry prompt.
int CriticalErrorNumber(int error, bool characterDevice = false) {
  switch (error) {
    case EROFS:
      return kPermissionDenied;  // write-protected
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case ETIMEDOUT:
      return characterDevice ? kDeviceNotReady : kDiskNotReady;
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return kDiskMediaError;  // unrecognised media
#endif
    case ENXIO:
    case ENODEV:
      return kNoSuchDrive;  // unrecognised unit
    case EIO:
      return kDeviceIoError;
    default:
      return 0;
  }
}

bool IsSharingViolation(int error) {
  return error == EBUSY || error == ETXTBSY || error == EAGAIN || error == EWOULDBLOCK ||
         error == ENOLCK || error == EDEADLK;
}

// Not every C library has EDQUOT (Windows' has not).
bool IsQuotaExceeded(int error) {
#ifdef EDQUOT
  return error == EDQUOT;
#else
  (void)error;
  return false;
#endif
}

int OpenNumber(int error, FileMode mode) {
  if (int number = CriticalErrorNumber(error)) return number;
  if (error == ENOTDIR) return kPathNotFound;
  if (error == EMFILE || error == ENFILE) return kTooManyFiles;
  if (IsSharingViolation(error)) return kPermissionDenied;
  if (error == EACCES || error == EPERM || error == EISDIR) return kFileAccessError;
  if (error == ENOENT || mode == FileMode::kLineInput || mode == FileMode::kBlockInput)
    return kFileNotFound;
  return kFileAccessError;
}

int CreateNumber(int error, FileMode mode) {
  if (int number = CriticalErrorNumber(error)) return number;
  if (error == EEXIST) return kFileAlreadyExists;                 // a file or link appeared there
  if (error == ENOENT || error == ENOTDIR) return kFileNotFound;  // the path vanished
  // DOS answered a full directory with "access denied", hence too many
  // files for output.
  if (error == ENOSPC || IsQuotaExceeded(error) || error == EMLINK || error == EMFILE ||
      error == ENFILE || mode != FileMode::kBlock)
    return kTooManyFiles;
  return kFileAccessError;
}

int ReadNumber(int error, bool characterDevice) {
  int number = CriticalErrorNumber(error, characterDevice);
  return number != 0 ? number : kDeviceIoError;
}

int WriteNumber(int error, bool characterDevice) {
  if (characterDevice && error == ENOSPC) return kOutOfPaper;  // a printer
  if (characterDevice && error == EIO) return kDeviceWriteFault;
  if (error == ENOSPC || IsQuotaExceeded(error) || error == EFBIG) return kDiskFull;
  if (int number = CriticalErrorNumber(error, characterDevice)) return number;
  return IsSharingViolation(error) ? kPermissionDenied : kFileAccessError;
}

int SeekNumber(int error) {
  if (error == EINVAL || error == EOVERFLOW) return kBadPosition;
  return ReadNumber(error, false);
}

// The host's own error stays beside the number, for the report's line.
int Noted(int error, int number) {
  NoteHostError(error, number);
  return number;
}

}  // namespace

const char* ErrorMeaning(int number) {
  for (const Meaning& meaning : kMeanings)
    if (meaning.number == number) return meaning.text;
  return nullptr;
}

int OpenErrorNumber(int error, FileMode mode) {
  return Noted(error, OpenNumber(error, mode));
}

int CreateErrorNumber(int error, FileMode mode) {
  return Noted(error, CreateNumber(error, mode));
}

int ReadErrorNumber(int error, bool characterDevice) {
  return Noted(error, ReadNumber(error, characterDevice));
}

int WriteErrorNumber(int error, bool characterDevice) {
  return Noted(error, WriteNumber(error, characterDevice));
}

int SeekErrorNumber(int error) {
  return Noted(error, SeekNumber(error));
}

int ConsoleWriteErrorNumber(int error) {
  // Anything but a full disk, a closed pipe included, is a device write fault.
  return Noted(error, error == ENOSPC ? kDiskFull : kDeviceWriteFault);
}

bool RefusesAccess(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

}  // namespace common
