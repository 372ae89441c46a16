// Where the programs run through an emulator for another processor
// (qemu-user, for the aarch64 build), it stands between them and the host.
// A test of what it hides there starts with SKIP_WHERE_EMULATED(reason),
// which says in the test's own place why it cannot tell under it.
#pragma once

#include <gtest/gtest.h>

inline constexpr bool kProgramsEmulated = SEGMIT_LOWFOLD_PROGRAMS_EMULATED != 0;

// qemu-user hands no session back from TIOCGSID.
inline constexpr const char* kNoSessionUnderEmulator =
    "the emulator hands no session back from TIOCGSID, so the program never finds the "
    "terminal its own and never asks where the cursor is";
inline constexpr const char* kLimitHoldsTheEmulator =
    "an address-space limit holds the emulator too, which dies of it";
inline constexpr const char* kTracedCallsAreTheEmulators =
    "the calls traced would be the emulator's, not the program's";

// A macro, since only the test body or SetUp can skip the test.
#define SKIP_WHERE_EMULATED(reason)                                  \
  do {                                                               \
    if (kProgramsEmulated) GTEST_SKIP() << "emulated: " << (reason); \
  } while (0)
