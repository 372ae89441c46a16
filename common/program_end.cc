#include "common/program_end.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "common/channels.h"
#include "common/console.h"
#include "common/failure.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace common {

namespace {

constexpr int kFatalExitCode = 255;
constexpr int kBriefPauseMs = 300;

char moduleName[9] = "        ";
bool reporting = false;  // a failure while the report runs must not report again

void RunOutOfMemory() {
  FatalError(7, FailedOp::kMemory);
}

std::string HexWord(uint16_t value) {
  char text[5];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
  return text;
}

[[noreturn]] void Report(const std::string& what, FailedOp op, uint16_t channel) {
  if (reporting) {
    reporting = false;  // a test's exit hook may go on running after this
    platform::ExitProcess(kFatalExitCode);
  }
  reporting = true;
  PrintLine();
  PrintLine(what + " in module " + moduleName + " at address " +
            HexWord(static_cast<uint16_t>(op)) + ":" + HexWord(channel));
  ReleaseEveryChannelQuietly();
  // A job in the background would be stopped by the key wait.
  if (!platform::StdinRedirected() && !platform::StdoutRedirected() && platform::InForeground()) {
    PrintLine();
    Print("Hit any key to return to system");
    platform::MirrorScreen(true);
    platform::Pause(kBriefPauseMs);
    platform::DiscardTypeAhead();
    platform::WaitForKey();
    platform::DiscardTypeAhead();
    PrintLine();
  }
  PlaceHardwareCursor();
  reporting = false;
  platform::ExitProcess(kFatalExitCode);
}

}  // namespace

void SetModuleName(const char* name8) {
  std::snprintf(moduleName, sizeof moduleName, "%-8.8s", name8);
}

void StartProgram(const char* moduleName8, int argc, char** argv) {
  platform::StartPlatform(argc, argv);
  SetModuleName(moduleName8);
  StartConsole();
  std::set_new_handler(RunOutOfMemory);
}

void EndProgram() {
  int failed = 0;
  if (int number = ReleaseEveryChannel(failed))
    FatalError(number, FailedOp::kClose, static_cast<uint16_t>(failed));
  // Console text still held back must reach standard output, or the run
  // failed: a full disk or a closed pipe is no normal end.
  if (int error = platform::FlushStdout()) {
    FatalError(error == ENOSPC ? 61 : 25, FailedOp::kConsoleOutput);
  }
  PlaceHardwareCursor();
  platform::ExitProcess(0);
}

void FatalError(int errorNumber, FailedOp op, uint16_t channel) {
  int n = errorNumber % 100;
  std::string what = "Error ";
  what += static_cast<char>('0' + n / 10);
  what += static_cast<char>('0' + n % 10);
  what += " occurred";
  Report(what, op, channel);
}

void InternalError(FailedOp op, uint16_t channel) {
  Report("Internal error", op, channel);
}

void RunMainRoutine(void (*mainRoutine)()) {
  try {
    mainRoutine();
  } catch (const std::bad_alloc&) {
    FatalError(7, FailedOp::kMemory);
  } catch (...) {
    InternalError(FailedOp::kInternal);
  }
  EndProgram();
}

}  // namespace common
