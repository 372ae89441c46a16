// Standard streams as odd callers hand them over: closed at start (cron, a
// service), a pipe left non-blocking by another program, standard output
// appending to the input itself. Outputs hold their own bytes and nothing
// else, and the input is never written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/run_program.h"

namespace {

// The state letter of /proc/PID/stat: 'S' while it waits for something.
char StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// `sh -c SCRIPT PROGRAM` in `dir`: the script starts "$0" with the streams
// it sets up, as a shell user would.
ProgramRun RunScript(const char* script, const Program& program, const ScratchDir& dir) {
  return RunProgram("/bin/sh", {"-c", script, program.path}, dir.path());
}

// Each closed stream is taken by the null device before anything is opened,
// so a part or the output never gets the number and with it console text or
// the line on standard error; a closed standard output takes nothing.
TEST(StandardStreamsTest, ClosedAtStartTheyTakeNothingAndNoOutputGetsTheirText) {
  struct Case {
    const Program& program;
    const char* script;
    int exitCode;
    std::vector<std::pair<const char*, std::string>> files;  // name, whole contents
  } cases[] = {
      {kLowfold, "exec \"$0\" in.doc 0<&- >&- 2>err", 0, {{"IN.TXT", "+=+\r\n"}, {"err", ""}}},
      {kLowfold, "exec \"$0\" in.doc >&- 2>&-", 0, {{"IN.TXT", "+=+\r\n"}}},
      {kSegmit,
       "exec \"$0\" notes.txt 3 0<&- >&- 2>&-",
       0,
       {{"NOTES.001", "1\r\n"}, {"NOTES.002", "2\r\n"}, {"NOTES.003", "3\r\n"}}},
      // The fatal report's line, with nowhere to go, goes nowhere.
      {kSegmit,
       "exec \"$0\" long.txt 2 0<&- 2>&- >log",
       255,
       {{"LONG.001", "a\r\n"},
        {"LONG.002", ""},
        {"log",
         "Counting lines in LONG.TXT - please stand by . . . \r\n"
         "Current line -       of LONG.TXT, with 2 total\r\n"
         "Output file  -\r\n"
         "Error 05 occurred in module SEGMIT   at address 0011:0001\r\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScratchDir dir;
    dir.Write("in.doc", "\xC9\xCD\xBB\r\n");
    dir.Write("notes.txt", "1\r\n2\r\n3\r\n");
    dir.Write("long.txt", "a\r\n" + std::string(40000, 'x') + "\r\n");
    ProgramRun run = RunScript(c.script, c.program, dir);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.errors;
    for (const auto& [name, contents] : c.files)
      EXPECT_EQ(dir.Has(name) ? dir.Read(name) : "(none)", contents) << name;
  }
}

// The null device bound over by a file, writable or on a read-only mount
// (a user namespace stands in for root): the closed streams take something
// that is no file, so neither that file nor an output gets the run's text.
TEST(StandardStreamsTest, ClosedAtStartTheyTakeNoFileWhateverTheNullDeviceIs) {
  ScratchDir probe;
  if (RunProgram("/usr/bin/unshare", {"-rm", "true"}, probe.path()).exitCode != 0)
    GTEST_SKIP() << "no user namespaces here";
  struct Case {
    const Program& program;
    const char* script;
    const char* made;
    const char* contents;
  } cases[] = {
      {kLowfold, "exec \"$0\" in.doc 0<&- >&- 2>&-", "IN.TXT", "+=+\r\n"},
      {kSegmit, "exec \"$0\" notes.txt 3 0<&- >&- 2>&-", "NOTES.003", "3\r\n"},
  };
  for (const Case& c : cases) {
    for (const char* mount : {"", " && mount -o remount,ro,bind /dev/null"}) {
      SCOPED_TRACE(std::string(c.script) + mount);
      ScratchDir dir;
      dir.Write("in.doc", "\xC9\xCD\xBB\r\n");
      dir.Write("notes.txt", "1\r\n2\r\n3\r\n");
      dir.Write("null", "");
      const std::string script =
          "mount --bind null /dev/null" + std::string(mount) + " && " + c.script;
      ProgramRun run = RunProgram("/usr/bin/unshare",
                                  {"-rm", "/bin/sh", "-c", script, c.program.path}, dir.path());
      EXPECT_EQ(dir.Read("null"), "");
      // Standard output refuses every write now: the run may end early,
      // but what it made holds its own bytes only.
      if (dir.Has(c.made)) {
        EXPECT_EQ(std::string(c.contents).rfind(dir.Read(c.made), 0), 0u) << dir.Read(c.made);
      }
      EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 255) << run.exitCode;
    }
  }
}

// `segmit notes.txt 3 >> notes.txt`: refused before anything is printed or
// made, the input left as it was, and standard error says why.
TEST(StandardStreamsTest, StandardOutputOnTheInputIsRefusedAndTheInputKept) {
  struct Case {
    const Program& program;
    const char* script;
  } cases[] = {
      {kSegmit, "exec \"$0\" notes.txt 3 >> notes.txt"},
      {kLowfold, "exec \"$0\" notes.txt >> notes.txt"},
      {kSegmit, "exec \"$0\" notes.txt 3 >> same.txt"},  // a second name of the same file
  };
  const std::string text = "1\r\n2\r\n3\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScratchDir dir;
    dir.Write("notes.txt", text);
    ASSERT_EQ(link(dir.Join("notes.txt").c_str(), dir.Join("same.txt").c_str()), 0);
    ProgramRun run = RunScript(c.script, c.program, dir);
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.errors, std::string(c.program.name) +
                              ": cannot open NOTES.TXT: standard output goes into it (error 55 at "
                              "0010:0001)\n");
    EXPECT_EQ(dir.Read("notes.txt"), text);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"notes.txt", "same.txt"}));
  }
}

// A pipe another program made non-blocking, whose reader pauses until the
// pipe is full: the run waits for room as on a blocking pipe, and all of
// its text arrives.
TEST(StandardStreamsTest, ANonBlockingPipeIsWaitedOn) {
  ScratchDir dir;
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "x\r\n";  // 8,000 marks: more than the pipe holds
  dir.Write("in.doc", text);
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  const int room = fcntl(out[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(room, 0);
  ASSERT_EQ(fcntl(out[1], F_SETFL, O_NONBLOCK), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 2);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    execl(LOWFOLD_PATH, LOWFOLD_PATH, "in.doc", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // The reader pauses until the run sleeps with text in the pipe, which it
  // does only waiting for room (or until the run is over).
  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int held = 0; !(held > 0 && StateOf(pid) == 'S') && !ended &&
                     std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ioctl(out[0], FIONREAD, &held);
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  std::string got;
  char bytes[65536];
  for (ssize_t n; (n = read(out[0], bytes, sizeof bytes)) > 0;)
    got.append(bytes, static_cast<size_t>(n));
  close(out[0]);
  if (!ended) waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << got.substr(0, 200);
  EXPECT_GT(got.size(), static_cast<size_t>(room));  // more than the pipe held at once
  const std::string end = "with all high-order ASCII\r\n";
  EXPECT_NE(got.find(end), std::string::npos)
      << got.substr(got.size() > 300 ? got.size() - 300 : 0);
  EXPECT_EQ(dir.Read("IN.TXT"), text);
}

}  // namespace
