#include "platform/posix/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/signal_set.h"
#include "platform/posix/terminal_mode.h"
#include "platform/terminal.h"

namespace platform::posix {
namespace {

// Set by the handlers, read by the run through the functions below.
volatile sig_atomic_t continues = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t plainLineOpen = 0;
volatile sig_atomic_t outputUnderJobControl = 0;

// Rewritten by each draw into the buffer that is not live, then made live by
// its index, so a handler never reads a half-written one.
struct EndBytes {
  char bytes[48];
  size_t size;
};
EndBytes endBytes[2];
volatile sig_atomic_t liveEnd = -1;  // -1 while nothing is drawn live

void SetDisposition(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = HandledSignals();  // one mask for all: no handler interrupts another
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

void AppendNumber(char*& at, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) *at++ = digits[--count];
}

// SIGTERM, SIGHUP: the run ends at once, as users expect of kill,
// but with the terminal mode back and the cursor below the run's rows.
void OnEnd(int signalNumber) {
  PutModeBackInSignal();
  LeaveTerminalInSignal();
  SetDisposition(signalNumber, SIG_DFL);
  raise(signalNumber);  // delivered as the handler returns
}

// SIGTSTP, SIGTTIN, SIGTTOU: the user's mode goes back before the stop; the
// run's comes back with SIGCONT.
void OnStop(int signalNumber) {
  int savedErrno = errno;
  PutModeBackInSignal();
  if (signalNumber == SIGTSTP) LeaveTerminalInSignal();
  SetDisposition(signalNumber, SIG_DFL);
  raise(signalNumber);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signalNumber);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);  // stops here until SIGCONT
  SetDisposition(signalNumber, OnStop);
  errno = savedErrno;
}

void OnContinue(int) {
  int savedErrno = errno;
  continues = continues + 1;
  TakeModeInSignal();
  errno = savedErrno;
}

void OnResize(int) {
  resized = 1;
}

}  // namespace

int Continues() {
  return continues;
}

bool ResizePending() {
  return resized != 0;
}

bool TakeResize() {
  if (!resized) return false;
  resized = 0;
  return true;
}

void NotePlainLineOpen(bool open) {
  plainLineOpen = open ? 1 : 0;
}

void PutOutputUnderJobControl(bool underJobControl) {
  outputUnderJobControl = underJobControl ? 1 : 0;
}

bool MayWriteToTerminal() {
  return !outputUnderJobControl || ForegroundNow();
}

bool StopAsBackgroundWrite() {
  const int before = continues;
  kill(0, SIGTTOU);  // the whole job, as the terminal stops it; handled before kill returns
  return continues != before;
}

void SetEndBytes(int row) {
  int next = liveEnd == 0 ? 1 : 0;
  char* at = endBytes[next].bytes;
  const char kReset[] = "\x1b[r\x1b[0m\x1b[?25h\x1b[";
  std::memcpy(at, kReset, sizeof kReset - 1);
  at += sizeof kReset - 1;
  AppendNumber(at, row + 1);
  std::memcpy(at, ";1H", 3);
  at += 3;
  endBytes[next].size = static_cast<size_t>(at - endBytes[next].bytes);
  liveEnd = next;
}

void ClearEndBytes() {
  liveEnd = -1;
}

void LeaveTerminalInSignal() {
  int end = liveEnd;
  if (end >= 0 && MayWriteToTerminal()) {
    ssize_t ignored = write(1, endBytes[end].bytes, endBytes[end].size);
    (void)ignored;
  } else if (plainLineOpen && MayWriteToTerminal()) {
    ssize_t ignored = write(1, "\r\n", 2);
    (void)ignored;
  }
}

}  // namespace platform::posix

namespace platform {

using namespace posix;

void InstallSignalHandlers() {
  // Ctrl-C never interrupts; a closed pipe and a file over the size limit
  // (ulimit -f) are write failures that the report names with the file
  // they leave incomplete, not signals that kill the run without a word.
  for (int ignored : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ}) SetDisposition(ignored, SIG_IGN);
  struct Handler {
    int signalNumber;
    void (*handler)(int);
  };
  const Handler handlers[] = {{SIGTERM, OnEnd},    {SIGHUP, OnEnd},   {SIGTSTP, OnStop},
                              {SIGTTIN, OnStop},   {SIGTTOU, OnStop}, {SIGCONT, OnContinue},
                              {SIGWINCH, OnResize}};
  for (const Handler& h : handlers) {
    // Asked first, so a signal the caller ignored (nohup) stays ignored
    // without a moment of being handled.
    struct sigaction old {};
    if (sigaction(h.signalNumber, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    SetDisposition(h.signalNumber, h.handler);
  }
}

}  // namespace platform
