#include "bench/child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "bench/files.h"

namespace bench {
namespace {

volatile sig_atomic_t stopRequested = 0;
// The running child's process group, read by the signal handler: a pid
// fits a sig_atomic_t on every system this runs on.
volatile sig_atomic_t runningGroup = 0;

// Ctrl-C or kill of the harness ends the running child too (our programs
// ignore Ctrl-C, but not SIGTERM); the harness then cleans up and fails.
void RequestStop(int) {
  stopRequested = 1;
  if (runningGroup > 0) kill(-runningGroup, SIGTERM);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int OpenIn(const std::string& folder, const std::string& name) {
  return open(name.empty() ? "/dev/null" : (folder + "/" + name).c_str(), O_RDONLY);
}

int OpenOut(const std::string& folder, const std::string& name) {
  if (name.empty()) return open("/dev/null", O_WRONLY);
  return open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

// In the child: standard files, own process group (so a stop reaches a
// whole pipeline), default signals and the signal mask from before the
// fork, then exec.
[[noreturn]] void ExecChild(const Command& command, const std::string& folder, int terminalIn,
                            int terminalOut, const sigset_t& mask, const std::string& errorsName) {
  setpgid(0, 0);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  int in = terminalIn >= 0 ? terminalIn : OpenIn(folder, command.stdinName);
  int out = terminalOut >= 0 ? terminalOut : OpenOut(folder, command.stdoutName);
  if (in < 0 || out < 0 || chdir(folder.c_str()) != 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  if (!errorsName.empty() || command.quietErrors) {
    int err = OpenOut(folder, errorsName);
    if (err < 0) _exit(126);
    dup2(err, 2);
  }
  for (const std::string& setting : command.environment) {
    size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
  std::vector<char*> argv;
  for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Plays the terminal `script` has no emulator for: drains what the program
// draws and answers each cursor position request (ESC [ 6 n), as a real
// terminal would, so no run waits for the reply's timeout.
int64_t PlayTerminal(int toChild, int fromChild) {
  static constexpr std::string_view kAsk = "\x1b[6n";
  static constexpr std::string_view kReply = "\x1b[24;1R";
  std::string tail;
  int64_t shown = 0;
  static char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fromChild, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    shown += n;
    tail.append(buffer, static_cast<size_t>(n));
    for (size_t at; (at = tail.find(kAsk)) != std::string::npos;) {
      WriteAll(toChild, kReply);
      tail.erase(0, at + kAsk.size());
    }
    // A request may be cut between two reads.
    if (tail.size() >= kAsk.size()) tail.erase(0, tail.size() - (kAsk.size() - 1));
  }
  return shown;
}

std::string WithStem(std::string text, const std::string& stem) {
  for (size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, stem);
  return text;
}

}  // namespace

void CatchStops() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, RequestStop);
  signal(SIGTERM, RequestStop);
}

bool StopRequested() {
  return stopRequested != 0;
}

// A stop that comes between the fork and the note of the group would miss
// the child: the stop signals wait until the note is made (the group is set
// on both sides, so it stands before either goes on).
pid_t StartChild(const Command& command, const std::string& folder, int terminalIn, int terminalOut,
                 const std::string& errorsName) {
  sigset_t stops, before;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_BLOCK, &stops, &before);
  pid_t pid = fork();
  if (pid == 0) ExecChild(command, folder, terminalIn, terminalOut, before, errorsName);
  if (pid > 0) {
    setpgid(pid, pid);
    runningGroup = pid;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return pid;
}

int WaitForChild(pid_t pid, bool hang, rusage* usage) {
  int status = 0;
  pid_t got;
  while ((got = wait4(pid, &status, hang ? 0 : WNOHANG, usage)) < 0 && errno == EINTR) {
  }
  if (got == 0) return kStillRunning;
  runningGroup = 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A whole process (fork to wait4): the wall time and the peak memory of it
// and its reaped children.
Measure RunChild(const Command& command, const std::string& folder) {
  Measure m;
  int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
  if (command.playTerminal && (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0))
    return m;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = StartChild(command, folder, toChild[0], fromChild[1]);
  if (command.playTerminal) {
    close(toChild[0]);
    close(fromChild[1]);
    if (pid > 0) m.shownBytes = PlayTerminal(toChild[1], fromChild[0]);
    close(toChild[1]);
    close(fromChild[0]);
  }
  if (pid < 0) return m;
  rusage usage{};
  m.exitCode = WaitForChild(pid, true, &usage);
  m.seconds = SecondsSince(start);
  m.peakKib = usage.ru_maxrss;
  return m;
}

Measure RunBatch(const Command& command, const std::vector<std::string>& stems,
                 const std::string& folder) {
  Measure all;
  all.exitCode = 0;
  for (const std::string& stem : stems) {
    Command one = command;
    for (std::string& arg : one.argv) arg = WithStem(arg, stem);
    one.stdinName = WithStem(one.stdinName, stem);
    one.stdoutName = WithStem(one.stdoutName, stem);
    const Measure m = RunChild(one, folder);
    all.seconds += m.seconds;
    all.peakKib = std::max(all.peakKib, m.peakKib);
    if (all.exitCode == 0) all.exitCode = m.exitCode;
    if (m.exitCode != 0 || StopRequested()) break;
  }
  return all;
}

}  // namespace bench
