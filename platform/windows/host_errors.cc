#include "platform/windows/host_errors.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/host_files.h"

namespace platform {
namespace {

int Errno(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return ENOENT;
    // DOS's own "path not found", which Linux tells by ENOTDIR.
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_DELETE_PENDING:
      return EACCES;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
      return ENODEV;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_READY:
      return ETIMEDOUT;  // what the tables take for a drive not ready
    // Held by another program: ETXTBSY is Linux's nearest, and like it
    // lets a read/write open fall back to a narrower one.
    case ERROR_SHARING_VIOLATION:
      return ETXTBSY;
    case ERROR_LOCK_VIOLATION:
      return EDEADLK;
    case ERROR_NOT_LOCKED:
      return ENOLCK;
    case ERROR_BUSY:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_CANNOT_MAKE:  // no room for a directory entry
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
      return EINVAL;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    // A name the file system cannot hold, as ENAMETOOLONG is on Linux.
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_NOT_DOS_DISK:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return EIO;
    default:
      return EPERM;  // any other refusal
  }
}

}  // namespace

HostError HostErrorFromWindows(unsigned long code) {
  return HostError(Errno(code), static_cast<uint32_t>(code));
}

HostError LastHostError() {
  return HostErrorFromWindows(GetLastError());
}

const char* HostErrorWords(HostError error) {
  static char words[256];
  const DWORD code = error.native;
  wchar_t message[256];
  DWORD length = code == 0
                     ? 0
                     : FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                          FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                      nullptr, code, 0, message, 256, nullptr);
  // On one line and without the full stop, as the C library's words; 7-bit,
  // as the rest of the line.
  while (length > 0 && (message[length - 1] == L' ' || message[length - 1] == L'.')) --length;
  if (length == 0) return std::strerror(error.error);
  for (DWORD i = 0; i < length; ++i)
    words[i] = message[i] < 0x80 ? static_cast<char>(message[i]) : '?';
  words[length] = '\0';
  return words;
}

}  // namespace platform
