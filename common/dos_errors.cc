#include "common/dos_errors.h"

#include <cerrno>

#include "common/failure.h"
#include "common/file_mode.h"

namespace common {

namespace {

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
  if (error == ENOTDIR) return 76;
  if (error == EMFILE || error == ENFILE) return 67;
  if (IsSharingViolation(error)) return 70;
  if (error == EACCES || error == EPERM || error == EISDIR) return 75;
  if (error == ENOENT || mode == FileMode::kLineInput || mode == FileMode::kBlockInput) return 53;
  return 75;
}

int CreateNumber(int error, FileMode mode) {
  if (int number = CriticalErrorNumber(error)) return number;
  if (error == EEXIST) return kFileExistsError;        // a file or link appeared there
  if (error == ENOENT || error == ENOTDIR) return 53;  // the path vanished
  // DOS answered a full directory with "access denied", hence 67 for output.
  if (error == ENOSPC || IsQuotaExceeded(error) || error == EMLINK || error == EMFILE ||
      error == ENFILE || mode != FileMode::kBlock)
    return 67;
  return 75;
}

int ReadNumber(int error, bool characterDevice) {
  int number = CriticalErrorNumber(error, characterDevice);
  return number != 0 ? number : 57;
}

int WriteNumber(int error, bool characterDevice) {
  if (characterDevice && error == ENOSPC) return 27;  // a printer out of paper
  if (characterDevice && error == EIO) return 25;     // write fault
  if (error == ENOSPC || IsQuotaExceeded(error) || error == EFBIG) return 61;
  if (int number = CriticalErrorNumber(error, characterDevice)) return number;
  return IsSharingViolation(error) ? 70 : 75;
}

int SeekNumber(int error) {
  if (error == EINVAL || error == EOVERFLOW) return 63;
  return ReadNumber(error, false);
}

// The host's own error stays beside the number, for the report's line.
int Noted(int error, int number) {
  NoteHostError(error, number);
  return number;
}

}  // namespace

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

bool RefusesAccess(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

}  // namespace common
