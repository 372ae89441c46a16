// The program's start and its normal end (exit code 0); the fatal report
// (exit code 255) is declared in failure.h, which every service can reach.
#pragma once

#include <cstdint>

namespace common {

// Names the program in fatal reports: "SEGMIT  " or "LOWFOLD ".
void SetModuleName(const char* name8);

// Flushes and closes every file, puts the cursor back, exits with code 0.
[[noreturn]] void EndProgram();

// Sets up the platform, the module name and the console; the first call of
// each program's main.
void StartProgram(const char* moduleName8, int argc, char** argv);

// Runs a program's main routine; an exception that escapes it is a fault in
// the services' own bookkeeping and ends in the "Internal error" report.
[[noreturn]] void RunMainRoutine(void (*mainRoutine)());

}  // namespace common
