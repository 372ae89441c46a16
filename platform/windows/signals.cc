// Ctrl-C, Ctrl-Break and the console's end, which Windows tells a console
// program through a handler on a thread of its own.
#include <windows.h>

#include "platform/terminal.h"

namespace platform {
namespace {

// The code a console program ends with when its window goes, as Windows'
// own handler gives it.
constexpr UINT kClosedExitCode = 0xC000013A;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return TRUE;  // never interrupts
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // As a hang-up ends a Linux run: at once, while the run's thread may
      // be anywhere. What was written stays in the files, the system
      // closes them, and the window that would show a last draw is gone.
      TerminateProcess(GetCurrentProcess(), kClosedExitCode);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void InstallSignalHandlers() {
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace platform
