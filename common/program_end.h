// The two ways a program ends: normally (exit code 0) or through the fatal
// report (exit code 255). Neither returns.
#pragma once

#include <cstdint>

// Names the program in fatal reports: "SEGMIT  " or "LOWFOLD ".
void SetModuleName(const char* name8);

// Flushes and closes every file, puts the cursor back, exits with code 0.
[[noreturn]] void EndProgram();

// What failed, shown as the report's location OOOO:CCCC: the operation code,
// then the channel (0 when no channel is involved).
enum class FailedOp : uint16_t {
  kConsoleOutput = 0x0001,
  kInternal = 0x0002,
  kOpen = 0x0010,
  kReadLine = 0x0011,
  kWriteLine = 0x0012,
  kAtEnd = 0x0013,
  kPosition = 0x0014,
  kSetPosition = 0x0015,
  kLength = 0x0016,
  kReadBlock = 0x0017,
  kClose = 0x0018,
  kExists = 0x0019,
  kMemory = 0x0020,
};

// "Error NN occurred in module NAME at address OOOO:CCCC", files flushed and
// closed, the key wait when nothing is redirected, exit code 255.
[[noreturn]] void FatalError(int errorNumber, FailedOp op, uint16_t channel = 0);

// The same report with "Internal error" for a fault in the services' own
// bookkeeping.
[[noreturn]] void InternalError(FailedOp op, uint16_t channel = 0);

// Sets up the platform, the module name and the console; the first call of
// each program's main.
void StartProgram(const char* moduleName8, int argc, char** argv);

// Runs a program's main routine; an exception that escapes it is a fault in
// the services' own bookkeeping and ends in the "Internal error" report.
[[noreturn]] void RunMainRoutine(void (*mainRoutine)());
