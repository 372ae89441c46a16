/*
 * Carries the run's standard streams and its ending over POSIX descriptors. StartPlatform decides
 * whether descriptors 0 and 1 are terminals, and the exits later use that answer to choose whether
 * there is a terminal to give back. Standard output gathers in one shared buffer until a flush,
 * unless a capture string takes it. With no capture or hook set, both exits flush that buffer
 * before they release the terminal.
 */
#include "platform/process.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/screen.h"
#include "platform/terminal.h"

namespace platform {
namespace {

struct ProcessState {
  std::string rawTail;
  // True until StartPlatform looks, so an exit before then leaves the terminal alone.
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

bool IsConsoleDevice(int fd) {
  return isatty(fd) == 1;
}

// All of the bytes to the descriptor: 0, or the errno of the write that
// failed (EIO for one that took nothing).
int WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    // A write may take only part: if 4 of 10 bytes went out, the next turn sends the other 6.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

void StartPlatform(int argc, char** argv) {
  // Handlers go in before OpenTerminal changes the terminal's mode, so a stop or SIGTERM can put
  // it back.
  InstallSignalHandlers();
  ProcessState& s = State();
  s.rawTail = JoinArguments(argc, argv);
  s.stdoutRedirected = !IsConsoleDevice(1);
  s.stdinRedirected = !IsConsoleDevice(0);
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
  // With 8000 bytes held, 200 more make 8200 and all go out. A 0 may mean the bytes are only held;
  // their failure then shows in a later call.
  return s.pending.size() >= 8192 ? FlushStdout() : 0;
}

int FlushStdout() {
  ProcessState& s = State();
  int error = WriteFully(1, s.pending);
  // Emptied on failure too, so a later flush neither repeats bytes already taken nor reports this
  // error again.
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
  WriteFully(2, bytes);  // a failure leaves nowhere to tell of it
}

void UseTestStderr(std::string* capture) {
  State().stderrCapture = capture;
}

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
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
  } else if (FlushStdout() == 0) {
    // Skipped after a failed flush, so these bytes never follow a gap.
    WriteFully(1, lastBytes);
  }
  if (s.exitHook != nullptr) {
    s.exitHook(code);
    std::abort();  // a hook must not return
  }
  if (!s.stdoutRedirected) AbandonTerminal();
  // Unlike std::exit, this runs no atexit handlers or static destructors.
  _exit(code);
}

void SetExitHook(ExitHook hook) {
  State().exitHook = hook;
}

void UseTestConsole(bool stdoutRedirected, bool stdinRedirected, std::string* capture) {
  ProcessState& s = State();
  s.stdoutRedirected = stdoutRedirected;
  s.stdinRedirected = stdinRedirected;
  s.capture = capture;
  // Text held from before the switch would otherwise go out with the next flush.
  s.pending.clear();
}

}  // namespace platform
