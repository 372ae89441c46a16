// Placeholder until the file services land.
#include "common/files.h"

#include "common/program_end.h"

void OpenFile(std::string_view, int channel, FileMode) { FatalError(75, FailedOp::kOpen, channel); }
void ReadLine(int channel, std::string&) { FatalError(54, FailedOp::kReadLine, channel); }
void WriteLine(int channel, std::string_view) { FatalError(54, FailedOp::kWriteLine, channel); }
bool AtEnd(int) { return true; }
int32_t FilePosition(int) { return 1; }
void SetFilePosition(int, int32_t) {}
int32_t FileLength(int) { return 0; }
void ReadBlock(int, int32_t, std::string&) {}
void CloseFiles(std::initializer_list<int>) {}
void CloseAllFiles() {}
bool FileExists(std::string_view) { return false; }
