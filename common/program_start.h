// The program's start and the run of its main routine, which always ends in
// one of the ends of program_end.h or in the fatal report of failure.h.
#pragma once

namespace common {

// Sets up the module name and the memory of the fatal report, the platform
// and the console; the first call of each program's main.
void StartProgram(const char* moduleName8, int argc, char** argv);

// Runs a program's main routine; an exception that escapes it is a fault in
// the services' own bookkeeping and ends in the "Internal error" report.
[[noreturn]] void RunMainRoutine(void (*mainRoutine)());

}  // namespace common
