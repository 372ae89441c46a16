// End-to-end runs with standard output in a real file or pipe: the console
// text gets there in the order it was printed and before the long work it
// announces, not in one lump at the end, and a write that fails is found
// at the first of those writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

// Runs the program in `dir` with standard output to `out`; standard input
// and error go to /dev/null.
pid_t Start(const char* program, const std::vector<std::string>& args, const std::string& dir,
            int out) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int devnull = open("/dev/null", O_RDWR);
  dup2(devnull, 0);
  dup2(out, 1);
  dup2(devnull, 2);
  if (chdir(dir.c_str()) != 0) _exit(126);
  std::vector<char*> argv = {const_cast<char*>(program)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program, argv.data());
  _exit(127);
}

// The state letter of /proc/PID/stat: 'S' while it waits for something.
char StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

int64_t SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

int ExitCodeOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const char kSegmitReport[] =
    "Counting lines in LONG.TXT - please stand by . . . \r\n"
    "Current line -       of LONG.TXT, with 2 total\r\n"
    "Output file  -\r\n"
    "Error 05 occurred in module SEGMIT   at address 0011:0001\r\n"
    "segmit: error 05 (line over 32,767 bytes) at 0011:0001; LONG.002 is incomplete, LONG.001 is "
    "whole\n";

// Both streams in one log, as `> log 2>&1` and `2>&1 | cat` make it: what
// was printed, then the report, then its line on standard error.
TEST(OutputOrderTest, ReportFollowsWhatWasPrintedInAFileAndAPipe) {
  for (bool toFile : {true, false}) {
    ScratchDir dir;
    dir.Write("LONG.TXT", "a\r\n" + std::string(40000, 'x') + "\r\n");
    const char* script =
        toFile ? "exec \"$0\" long.txt 2 > log 2>&1" : "exec \"$0\" long.txt 2 2>&1";
    ProgramRun run = RunProgram("/bin/sh", {"-c", script, SEGMIT_PATH}, dir.path());
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(toFile ? dir.Read("log") : run.output, kSegmitReport) << (toFile ? "file" : "pipe");
  }
}

// Standard output into a pipe that is full already: the program's first
// write to it waits until the pipe is read. That write must come before
// the count or the copy, so nothing of the work is done while it waits.
TEST(OutputOrderTest, TextReachesAPipeBeforeTheLongWork) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* work;  // made by the long work: missing or empty while the text waits
    std::string text;  // what the program prints first
  } cases[] = {
      {SEGMIT_PATH,
       {"big.doc", "3"},
       "BIG.001",
       "Counting lines in BIG.DOC - please stand by . . . "},
      {LOWFOLD_PATH, {"big.doc"}, "BIG.TXT", "\r\nWorking - Please stand by . . .\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write("BIG.DOC", NumberedLines(3000));
    int out[2];
    ASSERT_EQ(pipe2(out, O_NONBLOCK | O_CLOEXEC), 0);
    size_t filler = 0;
    const std::string page(4096, '.');
    while (write(out[1], page.data(), page.size()) > 0) filler += page.size();
    fcntl(out[1], F_SETFL, 0);
    fcntl(out[0], F_SETFL, 0);
    pid_t pid = Start(c.program, c.args, dir.path(), out[1]);
    close(out[1]);
    // The program only ever sleeps in that write.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (StateOf(pid) != 'S' && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(StateOf(pid), 'S') << c.program;
    EXPECT_LE(SizeOf(dir.Join(c.work)), 0) << c.program << ": the work ran before the text went";
    std::string got;
    char bytes[65536];
    for (ssize_t n; (n = read(out[0], bytes, sizeof bytes)) > 0;)
      got.append(bytes, static_cast<size_t>(n));
    close(out[0]);
    EXPECT_EQ(ExitCodeOf(pid), 0) << c.program;
    ASSERT_GE(got.size(), filler + c.text.size()) << c.program;
    EXPECT_EQ(got.substr(filler, c.text.size()), c.text) << c.program;
    EXPECT_GT(SizeOf(dir.Join(c.work)), 0) << c.program;
  }
}

// The same for a log file: a write lease on the input holds segmit at the
// count's open, and by then "Counting lines" is in the file.
TEST(OutputOrderTest, TextReachesAFileBeforeTheCount) {
  ScratchDir dir;
  dir.Write("BIG.DOC", NumberedLines(3000));
  int lease = open(dir.Join("BIG.DOC").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(lease, 0);
  // The lease's holder hears of the open by SIGIO, which would end it.
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGIO, &ignore, &before);
  if (fcntl(lease, F_SETLEASE, F_WRLCK) != 0) {
    close(lease);
    sigaction(SIGIO, &before, nullptr);
    GTEST_SKIP() << "no file leases here";
  }
  int log = open(dir.Join("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_t pid = Start(SEGMIT_PATH, {"big.doc", "3"}, dir.path(), log);
  close(log);
  const std::string counting = "Counting lines in BIG.DOC - please stand by . . . ";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (dir.Read("log") != counting && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(dir.Read("log"), counting) << "while the count waits to open the input";
  fcntl(lease, F_SETLEASE, F_UNLCK);
  close(lease);
  EXPECT_EQ(ExitCodeOf(pid), 0);
  sigaction(SIGIO, &before, nullptr);
  EXPECT_EQ(dir.Read("log").substr(0, counting.size()), counting);
  EXPECT_TRUE(dir.Has("BIG.003"));
}

// A standard output that takes nothing fails at the first write, before
// the work: no part is made, and lowfold's output stays empty, named on
// standard error as left incomplete.
TEST(OutputOrderTest, FailedWriteIsFoundBeforeTheWork) {
  struct Case {
    const char* program;
    const char* script;
    std::vector<std::string> files;
    const char* errorLine;
  } cases[] = {
      {SEGMIT_PATH,
       "exec \"$0\" notes.doc 2 > /dev/full",
       {"NOTES.DOC"},
       "segmit: cannot write standard output: No space left on device (error 61 at 0001:0000)\n"},
      {LOWFOLD_PATH,
       "exec \"$0\" notes.doc > /dev/full",
       {"NOTES.DOC", "NOTES.TXT"},
       "lowfold: cannot write standard output: No space left on device (error 61 at 0001:0000); "
       "NOTES.TXT is incomplete\n"},
      // A pipe whose reader has gone, as after "| head -1": the reader end
      // is closed before the run, so the first write fails.
      {LOWFOLD_PATH,
       "mkfifo p && exec 4<>p 5>p 4<&- && rm p && exec \"$0\" notes.doc >&5 5>&-",
       {"NOTES.DOC", "NOTES.TXT"},
       "lowfold: cannot write standard output: Broken pipe (error 25 at 0001:0000); NOTES.TXT is "
       "incomplete\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write("NOTES.DOC", NumberedLines(10));
    ProgramRun run = RunProgram("/bin/sh", {"-c", c.script, c.program}, dir.path());
    EXPECT_EQ(run.exitCode, 255) << c.program;
    EXPECT_EQ(run.errors, c.errorLine);
    EXPECT_EQ(dir.List(), c.files) << c.program;
    if (dir.Has("NOTES.TXT")) {
      EXPECT_EQ(dir.Read("NOTES.TXT"), "");
    }
  }
}

}  // namespace
