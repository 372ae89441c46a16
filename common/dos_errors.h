// The DOS-era error numbers the services end in, with what each means, and
// the host failures (errno values) turned into them: one table per kind of
// operation, since the same errno means different things when opening,
// creating, reading or writing. Each keeps the errno beside the number
// (NoteHostError), so the fatal report can tell the host's own words.
#pragma once

namespace common {

enum class FileMode;

// The numbers, named for what raises them; 0 stands for no error where a
// routine gives back "0 or the error number".
enum ErrorNumber : int {
  kTextTooLong = 5,  // a line over 32,767 bytes, or an argument a service cannot take
  kOutOfMemory = 7,
  kOutOfTextSpace = 14,
  kDeviceNotReady = 24,  // a character device
  kDeviceWriteFault = 25,
  kOutOfPaper = 27,
  kBadChannel = 52,  // also an empty file name, or a channel not open
  kFileNotFound = 53,
  kWrongMode = 54,  // the operation is not allowed in the channel's mode
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,      // and every critical device error not named here
  kFileAlreadyExists = 58,  // an output name taken by the time it is created
  kDiskFull = 61,
  kReadPastEnd = 62,
  kBadPosition = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,  // or no room for a new directory entry
  kNoSuchDrive = 68,
  kPermissionDenied = 70,  // write-protected, or a sharing or lock violation
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kFileAccessError = 75,  // any other refusal of a path or file
  kPathNotFound = 76,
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
