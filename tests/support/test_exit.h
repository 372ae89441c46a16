// Lets unit tests watch the program end without the process ending.
#pragma once

#include "platform/process.h"
#include "platform/testing.h"

struct ProgramExited {
  int code;
};

inline void ThrowProgramExited(int code) {
  throw ProgramExited{code};
}

// Runs `body`, which must end the program; returns the exit code.
template <typename Body>
int ExitCodeOf(Body body) {
  platform::SetExitHook(ThrowProgramExited);
  try {
    body();
  } catch (const ProgramExited& e) {
    platform::SetExitHook(nullptr);
    return e.code;
  }
  platform::SetExitHook(nullptr);
  return -1;
}
