// The two programs under test: where the build put them and how their
// reports and standard error name them.
#pragma once

#include <string>

struct Program {
  const char* path;
  const char* module;  // as the fatal report pads it
  const char* name;    // as standard error gives it
};

inline constexpr Program kSegmit = {SEGMIT_PATH, "SEGMIT  ", "segmit"};
inline constexpr Program kLowfold = {LOWFOLD_PATH, "LOWFOLD ", "lowfold"};
inline constexpr Program kPrograms[] = {kSegmit, kLowfold};

// "\r\nError NN occurred in module NAME     at address ", where the location
// follows.
inline std::string ReportStart(const Program& program, int number) {
  return std::string("\r\nError ") + static_cast<char>('0' + number / 10) +
         static_cast<char>('0' + number % 10) + " occurred in module " + program.module +
         " at address ";
}
