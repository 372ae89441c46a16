// The program's start and its ends: done or nothing to do (exit code 0), a
// run its own checks refused (1); the fatal report (255) is declared in
// failure.h, which every service can reach.
#pragma once

#include <cstdint>

namespace common {

// Flushes and closes every file, puts the cursor back, exits with code 0:
// the work is done, or there is nothing to do.
[[noreturn]] void EndProgram();

// The same with exit code 1, after a check's message refused the run (not
// found, empty, an output name taken, too many parts), so a script or make
// does not go on as if the files were there.
[[noreturn]] void EndRefusedRun();

// Sets up the module name and the memory of the fatal report, the platform
// and the console; the first call of each program's main.
void StartProgram(const char* moduleName8, int argc, char** argv);

// Runs a program's main routine; an exception that escapes it is a fault in
// the services' own bookkeeping and ends in the "Internal error" report.
[[noreturn]] void RunMainRoutine(void (*mainRoutine)());

}  // namespace common
