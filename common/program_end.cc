#include "common/program_end.h"

#include "common/console.h"
#include "common/failure.h"
#include "common/files.h"
#include "common/notices.h"
#include "platform/process.h"

namespace common {

namespace {

constexpr int kDoneExitCode = 0;
constexpr int kRefusedExitCode = 1;

[[noreturn]] void EndWithCode(int code) {
  CloseAllFiles();
  // Console text still held back must reach standard output, or the run
  // failed: a full disk or a closed pipe is no normal end.
  FlushConsole();
  PlaceHardwareCursor();
  // What the run told of the DOS rules, below its rows at a terminal.
  platform::ExitProcess(code, HeldNotices());
}

}  // namespace

void EndProgram() {
  EndWithCode(kDoneExitCode);
}

void EndRefusedRun() {
  EndWithCode(kRefusedExitCode);
}

}  // namespace common
