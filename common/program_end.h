// The program's ends: done or nothing to do (exit code 0), a run its own
// checks refused (1); the fatal report (255) is declared in failure.h,
// which every service can reach.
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

}  // namespace common
