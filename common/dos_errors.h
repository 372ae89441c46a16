// The DOS-era error numbers the services end in, with what each means, and
// the host failures (errno values) turned into them: one table of errno by
// kind of operation, since the same errno means different things when
// opening, creating, reading or writing. A leaf: the caller records the
// host's failure beside the number for the report (NoteHostError,
// failure.h).
#pragma once

namespace common {

enum class FileMode;

// Every number, named for what raises it, with its meaning for the report's
// line on standard error: the one list the enum and ErrorMeaning are made of.
// 14 is never raised: texts have no space of their own, they share the heap
// with everything else, so running out of room for one is error 7.
#define COMMON_DOS_ERRORS(X)                                                                     \
  X(kTextTooLong, 5, "line over 32,767 bytes") /* or an argument a service cannot take */        \
  X(kOutOfMemory, 7, "out of memory")                                                            \
  X(kOutOfTextSpace, 14, "out of text space")                                                    \
  X(kDeviceNotReady, 24, "device not ready") /* a character device */                            \
  X(kDeviceWriteFault, 25, "device write fault")                                                 \
  X(kOutOfPaper, 27, "printer out of paper")                                                     \
  X(kBadChannel, 52, "bad channel or empty file name") /* or a channel not open */               \
  X(kFileNotFound, 53, "file not found")                                                         \
  X(kWrongMode, 54, "operation not allowed in the file's mode")                                  \
  X(kFileAlreadyOpen, 55, "file already open")                                                   \
  X(kDeviceIoError, 57, "device input/output error") /* and every critical error not named */    \
  X(kFileAlreadyExists, 58, "file already exists")   /* an output name taken by its creation */  \
  X(kDiskFull, 61, "disk full")                                                                  \
  X(kReadPastEnd, 62, "reading past the end of the input")                                       \
  X(kBadPosition, 63, "bad byte position")                                                       \
  X(kBadFileName, 64, "bad file name")                                                           \
  X(kTooManyFiles, 67, "too many files open") /* or no room for a new directory entry */         \
  X(kNoSuchDrive, 68, "no such drive")                                                           \
  X(kPermissionDenied, 70, "permission denied") /* write-protected, sharing or lock violation */ \
  X(kDiskNotReady, 71, "disk not ready")                                                         \
  X(kDiskMediaError, 72, "disk media error")                                                     \
  X(kFileAccessError, 75, "path or file access error") /* any other refusal of a path or file */ \
  X(kPathNotFound, 76, "path not found")

// 0 stands for no error where a routine gives back "0 or the error number".
enum ErrorNumber : int {
#define COMMON_DOS_ERROR_ENUM(name, number, meaning) name = number,
  COMMON_DOS_ERRORS(COMMON_DOS_ERROR_ENUM)
#undef COMMON_DOS_ERROR_ENUM
};

// What the number means, for the report's line on standard error; nullptr
// for a number the services never raise.
const char* ErrorMeaning(int number);

int OpenErrorNumber(int error, FileMode mode);
int CreateErrorNumber(int error, FileMode mode);
int ReadErrorNumber(int error, bool characterDevice = false);
int WriteErrorNumber(int error, bool characterDevice = false);
int SeekErrorNumber(int error);
// A failed write to standard output: a full disk, else a device write fault.
int ConsoleWriteErrorNumber(int error);

// A read/write open that the host refuses for lack of rights; the next,
// narrower access may still be granted.
bool RefusesAccess(int error);

}  // namespace common
