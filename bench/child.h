// Runs one command as a whole child process and measures it: wall time and
// peak memory, in a folder of its own, optionally with the harness playing
// its terminal. A stop of the harness (Ctrl-C, kill) ends the running child.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Command {
  std::vector<std::string> argv;
  std::string stdinName;   // in the run's folder; empty: /dev/null
  std::string stdoutName;  // in the run's folder; empty: /dev/null
  std::vector<std::string> environment;
  bool playTerminal = false;  // standard input and output on pipes to the harness
  // Standard error to /dev/null, for a run whose line there is known: an
  // LF-only input's "is empty!" comes with one each round.
  bool quietErrors = false;
};

struct Measure {
  double seconds = 0;
  long peakKib = 0;
  int exitCode = -1;
  int64_t shownBytes = 0;  // what reached the terminal, for a played terminal
};

// Makes SIGINT and SIGTERM end the running child and set StopRequested();
// SIGPIPE is ignored.
void CatchStops();
bool StopRequested();

// Starts the command in `folder`, in a process group of its own.
// terminalIn / terminalOut: standard input and output on those, else the
// command's files; `errorsName`: standard error to that file in the folder,
// else the harness's own. -1 when it cannot start.
pid_t StartChild(const Command& command, const std::string& folder, int terminalIn = -1,
                 int terminalOut = -1, const std::string& errorsName = "");

// Reaps the child and returns its exit code, 128 + the signal when a signal
// ended it; `usage` gets what it and its reaped children used. Without
// `hang`, kStillRunning at once while it runs.
constexpr int kStillRunning = -1;
int WaitForChild(pid_t pid, bool hang, rusage* usage = nullptr);

// Runs the command in the folder and measures it.
Measure RunChild(const Command& command, const std::string& folder);

// Runs the command once for each of `stems`, one process after the other as
// find -exec starts them, with "{}" in its arguments and file names standing
// for the stem: the time of them all, the largest peak, the first exit
// code that is not 0.
Measure RunBatch(const Command& command, const std::vector<std::string>& stems,
                 const std::string& folder);

}  // namespace bench
