// The process on Windows: the command tail from the command line,
// redirection, standard output and error as raw bytes (no text mode, so CR
// LF stays CR LF), and the exit.
#include "platform/process.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>

#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/windows/command_tail.h"
#include "platform/windows/host_errors.h"

namespace platform {
namespace {

constexpr size_t kMostPerWrite = size_t{1} << 30;

struct ProcessState {
  std::string rawTail;
  bool stdoutRedirected = true;
  bool stdinRedirected = true;
  std::string* capture = nullptr;
  std::string* stderrCapture = nullptr;
  std::string pending;  // standard output not yet written
  ExitHook exitHook = nullptr;
};

ProcessState& State() {
  static ProcessState state;
  return state;
}

// A file, a pipe, or a device such as NUL that is not the console counts
// as redirected.
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// All of the bytes to the handle: 0, or the errno of the write that failed
// (EIO for one that took nothing).
int WriteFully(DWORD which, std::string_view bytes) {
  HANDLE handle = GetStdHandle(which);
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD count = static_cast<DWORD>(std::min(bytes.size(), kMostPerWrite));
    if (!WriteFile(handle, bytes.data(), count, &written, nullptr)) return LastErrno();
    if (written == 0) return EIO;
    bytes.remove_prefix(written);
  }
  return 0;
}

// Text for a console window too small to draw on, in UTF-8 from
// PlainTerminalText: the console takes it as characters.
int WriteToConsole(std::string_view utf8) {
  if (utf8.empty()) return 0;
  int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  DWORD written = 0;
  return WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(length),
                       &written, nullptr)
             ? 0
             : LastErrno();
}

}  // namespace

void StartPlatform(int, char**) {
  InstallSignalHandlers();
  ProcessState& s = State();
  // The command line as typed, not the C runtime's argv: the tail is what
  // DOS handed over.
  s.rawTail = TailOfCommandLine(GetCommandLineW());
  s.stdoutRedirected = !IsConsole(STD_OUTPUT_HANDLE);
  s.stdinRedirected = !IsConsole(STD_INPUT_HANDLE);
  int columns = 80, rows = 25, row = 24, column = 0;
  if (!s.stdoutRedirected) OpenTerminal(columns, rows, row, column);
  ResetScreen(columns, rows, row, column, ProfileFor(Adapter::kVga));
}

std::string RawCommandTail() {
  return State().rawTail;
}

bool StdoutRedirected() {
  return State().stdoutRedirected;
}
bool StdinRedirected() {
  return State().stdinRedirected;
}

int WriteStdout(std::string_view bytes) {
  ProcessState& s = State();
  if (s.capture != nullptr) {
    s.capture->append(bytes);
    return 0;
  }
  if (PlainTerminal()) {
    // A person reads these as they come, not when 8 KB have gathered.
    s.pending += PlainTerminalText(bytes);
    return FlushStdout();
  }
  s.pending.append(bytes);
  return s.pending.size() >= 8192 ? FlushStdout() : 0;
}

int FlushStdout() {
  ProcessState& s = State();
  int error =
      s.stdoutRedirected ? WriteFully(STD_OUTPUT_HANDLE, s.pending) : WriteToConsole(s.pending);
  s.pending.clear();
  return error;
}

void WriteStderr(std::string_view bytes) {
  ProcessState& s = State();
  if (s.stderrCapture != nullptr) {
    s.stderrCapture->append(bytes);
    return;
  }
  if (s.capture != nullptr) return;
  WriteFully(STD_ERROR_HANDLE, bytes);  // a failure leaves nowhere to tell of it
}

void UseTestStderr(std::string* capture) {
  State().stderrCapture = capture;
}

void Pause(int milliseconds) {
  Sleep(static_cast<DWORD>(milliseconds));
}

void ExitProcess(int code) {
  ProcessState& s = State();
  if (s.exitHook != nullptr) {
    s.exitHook(code);
    std::abort();  // a hook must not return
  }
  FlushStdout();
  if (!s.stdoutRedirected) CloseTerminal();
  std::exit(code);
}

void ExitAtOnce(std::string_view lastBytes, int code) {
  ProcessState& s = State();
  if (s.capture != nullptr) {
    s.capture->append(lastBytes);
  } else {
    // The console's cursor goes below the run's rows first, where the
    // report then stands.
    if (!s.stdoutRedirected) AbandonTerminal();
    const int error = FlushStdout();
    if (!s.stdoutRedirected) {
      // The report is 7-bit text, the same in every code page.
      DWORD written = 0;
      WriteConsoleA(GetStdHandle(STD_OUTPUT_HANDLE), lastBytes.data(),
                    static_cast<DWORD>(lastBytes.size()), &written, nullptr);
    } else if (error == 0) {
      WriteFully(STD_OUTPUT_HANDLE, lastBytes);
    }
  }
  if (s.exitHook != nullptr) {
    s.exitHook(code);
    std::abort();  // a hook must not return
  }
  std::_Exit(code);
}

void SetExitHook(ExitHook hook) {
  State().exitHook = hook;
}

void UseTestConsole(bool stdoutRedirected, bool stdinRedirected, std::string* capture) {
  ProcessState& s = State();
  s.stdoutRedirected = stdoutRedirected;
  s.stdinRedirected = stdinRedirected;
  s.capture = capture;
  s.pending.clear();
}

}  // namespace platform
