#include "common/program_start.h"

#include <new>

#include "common/console.h"
#include "common/dos_errors.h"
#include "common/failure.h"
#include "common/program_end.h"
#include "platform/process.h"

namespace common {

void StartProgram(const char* moduleName8, int argc, char** argv) {
  // First of all, so that memory running out during the start-up already
  // ends in the report; without the reserve it still does, only plainer.
  SetModuleName(moduleName8);
  ReserveReportMemory();
  platform::StartPlatform(argc, argv);
  StartConsole(ReportOutputFailure);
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
