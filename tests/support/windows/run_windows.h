// What the Windows tests need beyond run_program.h.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

// The exit code of a run that hung and was ended.
constexpr int kHung = 0x7E57;

// As RunProgram, with standard output to `output` (inherited by the run),
// or to a pipe when it is nullptr.
ProgramRun RunWithOutput(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, HANDLE output);

// Holds a file or folder open as another program may, without any sharing,
// while it lives.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};
