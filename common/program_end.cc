#include "common/program_end.h"

#include <new>

#include "common/console.h"
#include "common/dos_errors.h"
#include "common/failure.h"
#include "common/files.h"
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
  platform::ExitProcess(code);
}

}  // namespace

void StartProgram(const char* moduleName8, int argc, char** argv) {
  // First of all, so that memory running out during the start-up already
  // ends in the report; without the reserve it still does, only plainer.
  SetModuleName(moduleName8);
  ReserveReportMemory();
  platform::StartPlatform(argc, argv);
  StartConsole();
}

void EndProgram() {
  EndWithCode(kDoneExitCode);
}

void EndRefusedRun() {
  EndWithCode(kRefusedExitCode);
}

void RunMainRoutine(void (*mainRoutine)()) {
  try {
    mainRoutine();
  } catch (const std::bad_alloc&) {
    FatalError(kOutOfMemory, FailedOp::kMemory);
  } catch (...) {
    InternalError(FailedOp::kInternal);
  }
  EndProgram();
}

}  // namespace common
