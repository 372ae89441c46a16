// Host failures (errno values) turned into DOS-era error numbers, one table
// per kind of operation, since the same errno means different things when
// opening, creating, reading or writing. Each keeps the errno beside the
// number (NoteHostError), so the fatal report can tell the host's own words.
#pragma once

namespace common {

enum class FileMode;

int OpenErrorNumber(int error, FileMode mode);
int CreateErrorNumber(int error, FileMode mode);
int ReadErrorNumber(int error, bool characterDevice = false);
int WriteErrorNumber(int error, bool characterDevice = false);
int SeekErrorNumber(int error);

// A read/write open that the host refuses for lack of rights; the next,
// narrower access may still be granted.
bool RefusesAccess(int error);

// "File already exists": an output name taken by the time it is created.
constexpr int kFileExistsError = 58;

}  // namespace common
