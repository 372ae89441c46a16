// The process as the program sees it, the same on every host: the command
// tail, redirection, buffered standard output, the exits, and the tests'
// captures. The host gives only the raw writes (native_process.h).
#include "platform/process.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/mirror.h"
#include "platform/native_process.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace platform {

// The tests' seams (UseTestStderr, SetExitHook, UseTestConsole) are defined
// here beside the state they swap and declared in testing.h alone, so that
// no program can reach them.
using ExitHook = void (*)(int code);

namespace {

// Both redirection flags start as true, so an exit before StartPlatform has set them leaves the
// terminal functions alone.
struct ProcessState {
  std::string rawTail;
  char32_t tailLacking = 0;
  bool stdoutRedirected = true;
  bool stdinRedirected = true;
  std::string* capture = nullptr;
  std::string* stderrCapture = nullptr;
  std::string pending;  // standard output not yet written
  bool stdoutDiscarded = false;
  ExitHook exitHook = nullptr;
};

// Built on the first call, so it is ready whatever order the static initialisers of other files
// run in.
ProcessState& State() {
  static ProcessState state;
  return state;
}

[[noreturn]] void RunExitHook(ExitHook hook, int code) {
  hook(code);
  std::abort();  // a hook must not return
}

}  // namespace

// The order matters: the redirection flags decide whether a terminal is opened at all, and
// ResetScreen comes last because it takes the size and cursor. With standard output redirected,
// the starting values stand: 80 x 25 with the cursor on the bottom row, 24.
void StartPlatform(int argc, char** argv) {
  native::TakeClosedStreams();
  InstallSignalHandlers();
  ProcessState& s = State();
  s.rawTail = native::CommandTail(argc, argv, s.tailLacking);
  s.stdoutRedirected = !native::StdoutIsConsole();
  s.stdinRedirected = !native::StdinIsConsole();
  int columns = 80, rows = 25, row = 24, column = 0;
  bool drawable = false;
  HostTerminal* terminal = s.stdoutRedirected ? nullptr : OpenTerminal(drawable);
  if (terminal != nullptr) OpenMirror(*terminal, drawable, columns, rows, row, column);
  ResetScreen(columns, rows, row, column, ProfileFor(Adapter::kVga));
}

std::string RawCommandTail() {
  return State().rawTail;
}

char32_t TailCharacterLacking() {
  return State().tailLacking;
}

bool StdoutRedirected() {
  return State().stdoutRedirected;
}
bool StdinRedirected() {
  return State().stdinRedirected;
}

bool StdoutIdentity(uint64_t& device, uint64_t& inode) {
  return State().capture == nullptr && native::StdoutIdentity(device, inode);
}

// Bytes still pending are lost too, since the flag is looked at when they are flushed and not when
// they are added.
void DiscardStdout() {
  State().stdoutDiscarded = true;
}

std::string_view HostLineEnd() {
  return native::LineEnd();
}

bool HostTakesSlashHelp() {
  return native::TakesSlashHelp();
}

bool HostShellIsCmd() {
  return native::ShellIsCmd();
}

// A capture comes before everything else: its bytes skip the buffer and the discard flag, and the
// call cannot fail.
HostError WriteStdout(std::string_view bytes) {
  ProcessState& s = State();
  if (s.capture != nullptr) {
    s.capture->append(bytes);
    return {};
  }
  if (PlainTerminal()) {
    // A person reads these as they come, not when 8 KB have gathered.
    s.pending += PlainTerminalText(bytes);
    return FlushStdout();
  }
  s.pending.append(bytes);
  // With 8000 bytes pending, 200 more make 8200 and all of them go out in one write; at 8191 they
  // wait for the next call or a flush.
  return s.pending.size() >= 8192 ? FlushStdout() : HostError();
}

// The buffer is emptied even when the write failed, so the bytes are not tried again and the
// caller hears of the failure only from this return value.
HostError FlushStdout() {
  ProcessState& s = State();
  const HostError error =
      s.stdoutDiscarded ? HostError() : native::WriteOutput(s.pending, s.stdoutRedirected);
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
  native::WriteError(bytes);
}

bool StderrOnScreen() {
  const ProcessState& s = State();
  return !s.stdoutRedirected && s.capture == nullptr && s.stderrCapture == nullptr &&
         native::StderrSharesConsole();
}

void UseTestStderr(std::string* capture) {
  State().stderrCapture = capture;
}

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Pending output must go out before the terminal is closed, and the last words come after it so
// that they land below the run's rows. With a hook set, neither the flush nor the close happens.
void ExitProcess(int code, std::string_view lastWords) {
  ProcessState& s = State();
  if (s.exitHook != nullptr) {
    if (!lastWords.empty()) WriteStderr(lastWords);
    RunExitHook(s.exitHook, code);
  }
  FlushStdout();
  if (!s.stdoutRedirected) CloseTerminal();
  if (!lastWords.empty()) WriteStderr(lastWords);
  std::exit(code);
}

void ExitAtOnce(std::string_view lastBytes, int code, std::string_view lastWords) {
  ProcessState& s = State();
  if (s.capture != nullptr) {
    s.capture->append(lastBytes);
  } else if (!s.stdoutDiscarded) {
    native::WriteLastBytes(lastBytes, s.stdoutRedirected);
  }
  // The hook runs after the last bytes are delivered, so a test finds them in its capture.
  if (s.exitHook != nullptr) {
    WriteStderr(lastWords);
    RunExitHook(s.exitHook, code);
  }
  if (!s.stdoutRedirected) AbandonTerminal();
  WriteStderr(lastWords);
  // Unlike std::exit above, this runs no atexit handlers and no static destructors.
  std::_Exit(code);
}

void SetExitHook(ExitHook hook) {
  State().exitHook = hook;
}

// Clears the buffer and the discard flag so that nothing of one test reaches the next; the exit
// hook and the standard error capture stay as they were.
void UseTestConsole(bool stdoutRedirected, bool stdinRedirected, std::string* capture) {
  ProcessState& s = State();
  s.stdoutRedirected = stdoutRedirected;
  s.stdinRedirected = stdinRedirected;
  s.capture = capture;
  s.pending.clear();
  s.stdoutDiscarded = false;
}

}  // namespace platform
