// An input that another program cuts short while a run reads it: the run
// ends in the fatal report with error 62 at the operation that read, on
// channel 1. What was written before stays complete, the output being
// written holds a byte prefix of its share, and nothing later is created.
// Here the main routines run in this process with a tail of the test's own,
// which a POSIX host takes from argv (Windows reads its own command line),
// and the real programs meet a real cut.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/failure.h"
#include "converter/lowfold.h"
#include "platform/process.h"
#include "platform/testing.h"
#include "splitter/segmit.h"
#include "tests/support/emulated_programs.h"
#include "tests/support/faulty_host_files.h"
#include "tests/support/programs.h"
#include "tests/support/run_program.h"
#include "tests/support/test_exit.h"
#include "tests/support/test_services.h"

namespace {

// "L0001" CR LF ...: seven bytes a line, so positions are easy to name.
std::string SevenByteLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "L%04d\r\n", i);
    text += line;
  }
  return text;
}

class CutShortTest : public ServicesTest {
 protected:
  // Runs the program's main routine in this process with the tail, the
  // file services going through the fake host.
  int RunWithTail(std::vector<std::string> args, void (*run)()) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    platform::StartPlatform(static_cast<int>(argv.size()), argv.data());
    platform::UseTestConsole(true, true, &out_);
    platform::UseHostFiles(&host_);
    return ExitCodeOf(run);
  }
};

TEST_F(CutShortTest, SegmitEndsAtTheCutWithThePartsBeforeComplete) {
  const std::string text = SevenByteLines(300);  // 3 parts of 700 bytes
  dir_.Write("IN.TXT", text);
  // Cut in the middle of part 2, right before the copy positions the input
  // there; the open for the copy saw the whole file.
  host_.ShrinkFile(dir_.Join("IN.TXT"), 1050, HostCall::kSeek, 2);
  EXPECT_EQ(RunWithTail({"segmit", "in.txt", "3"}, [] { splitter::RunSegmit(); }), 255);
  EXPECT_TRUE(EndsWithReport(out_, "\r\nError 62 occurred in module SEGMIT   at address ")) << out_;
  EXPECT_NE(out_.find(":0001\r\n"), std::string::npos) << out_;
  EXPECT_EQ(dir_.Read("IN.001"), text.substr(0, 700));
  EXPECT_EQ(dir_.Read("IN.002"), text.substr(700, 350));
  EXPECT_FALSE(dir_.Has("IN.003"));
}

TEST_F(CutShortTest, LowfoldEndsAtTheCutWithAFoldedPrefix) {
  std::string text;
  for (int i = 0; i < 300; ++i)
    text +=
        "\xC9\xCD\xBB"
        "a\r\n";  // six bytes a line
  dir_.Write("IN.DOC", text);
  host_.ShrinkFile(dir_.Join("IN.DOC"), 1050, HostCall::kRead);
  common::SetModuleName("LOWFOLD ");
  EXPECT_EQ(RunWithTail({"lowfold", "in.doc"}, [] { converter::RunLowfold(); }), 255);
  EXPECT_TRUE(EndsWithReport(out_, "\r\nError 62 occurred in module LOWFOLD  at address ")) << out_;
  EXPECT_NE(out_.find(":0001\r\n"), std::string::npos) << out_;
  std::string folded;
  for (int i = 0; i < 175; ++i) folded += "+=+a\r\n";
  EXPECT_EQ(dir_.Read("IN.TXT"), folded);
}

// Grown under the run: the parts follow the plan made from the count, the
// last one takes what is there when it reads.
TEST_F(CutShortTest, SegmitCopiesAnInputThatGrowsAsPlannedAndTheRestIntoTheLastPart) {
  const std::string text = SevenByteLines(300);
  dir_.Write("IN.TXT", text);
  const std::string more = "L0301\r\nL0302\r\n";
  host_.GrowFile(dir_.Join("IN.TXT"), more, HostCall::kSeek, 2);
  EXPECT_EQ(RunWithTail({"segmit", "in.txt", "3"}, [] { splitter::RunSegmit(); }), 0);
  EXPECT_EQ(dir_.Read("IN.001"), text.substr(0, 700));
  EXPECT_EQ(dir_.Read("IN.002"), text.substr(700, 700));
  EXPECT_EQ(dir_.Read("IN.003"), text.substr(1400) + more);
}

// A FIFO, or a link to a device that never ends, put in the input's place
// right before an open: the open does not wait for a writer, and the handle
// is refused before a byte is read, as the gone file it stands for (53).
TEST_F(CutShortTest, AnythingButAFilePutInTheInputsPlaceBeforeAnOpenIsError53) {
  struct Case {
    const Program& program;
    int nthOpen;  // segmit opens its input for the count, then for the copy
    bool fifo;    // else a link to /dev/zero
  } cases[] = {
      {kSegmit, 1, true},  {kSegmit, 2, true},   {kSegmit, 2, false},
      {kLowfold, 1, true}, {kLowfold, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.name) + (c.fifo ? " FIFO" : " /dev/zero") + " at open " +
                 std::to_string(c.nthOpen));
    dir_.Write("in.doc", SevenByteLines(30));
    const std::string path = dir_.Join("in.doc");
    host_ = FaultyHostFiles();
    host_.ChangeBefore(
        HostCall::kOpen,
        [&] {
          std::remove(path.c_str());
          ASSERT_EQ(c.fifo ? mkfifo(path.c_str(), 0600) : symlink("/dev/zero", path.c_str()), 0);
        },
        c.nthOpen);
    common::SetModuleName(c.program.module);
    const bool segmit = &c.program == &kSegmit;
    out_.clear();
    EXPECT_EQ(segmit ? RunWithTail({"segmit", "in.doc", "3"}, [] { splitter::RunSegmit(); })
                     : RunWithTail({"lowfold", "in.doc"}, [] { converter::RunLowfold(); }),
              255);
    EXPECT_TRUE(EndsWithReport(out_, ReportStart(c.program, 53))) << out_;
    EXPECT_NE(out_.find("at address 0010:0001\r\n"), std::string::npos) << out_;
    EXPECT_EQ(dir_.List(), std::vector<std::string>{"in.doc"});
    std::remove(path.c_str());
  }
}

// The real programs and a real cut, at a point no scheduler moves: the run
// goes under ptrace, stopped at every system call, and the input is cut to
// nothing right before a read of it that starts past `prefix` bytes once
// `waitFor` exists, that is while the reader is inside the line of NUL bytes
// (a hole, so it costs no disk).
struct CutRun {
  int exitCode = -1;
  std::string output;
  bool cut = false;  // the run reached the point before it ended
};

// True when descriptor `fd` of the stopped process `pid` is `input` and
// stands past `prefix` bytes.
bool ReadsPast(pid_t pid, uint64_t fd, const struct stat& input, int64_t prefix) {
  const std::string proc = "/proc/" + std::to_string(pid);
  struct stat open;
  if (stat((proc + "/fd/" + std::to_string(fd)).c_str(), &open) != 0 ||
      open.st_dev != input.st_dev || open.st_ino != input.st_ino)
    return false;
  std::ifstream info(proc + "/fdinfo/" + std::to_string(fd));
  std::string field;
  int64_t position = -1;
  while (info >> field && field != "pos:") {
  }
  info >> position;
  return position > prefix;
}

CutRun RunAndCut(const std::string& program, const std::vector<std::string>& args,
                 const ScratchDir& dir, const std::string& input, int64_t prefix,
                 const std::string& waitFor) {
  ScratchDir capture;
  const std::string outputPath = capture.Join("stdout");
  const std::string inputPath = dir.Join(input);
  struct stat inputStatus;
  if (stat(inputPath.c_str(), &inputStatus) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
    execv(program.c_str(), argv.data());  // stops the child, for the tracer
    _exit(127);
  }
  CutRun run;
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSTOPPED(status)) {
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int signal = 0;  // one the run got, passed on
    while (ptrace(PTRACE_SYSCALL, pid, nullptr, signal) == 0 && waitpid(pid, &status, 0) == pid &&
           WIFSTOPPED(status)) {
      signal = 0;
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        signal = WSTOPSIG(status);
        continue;
      }
      __ptrace_syscall_info call;
      if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof call, &call) <= 0) continue;
      if (call.op == PTRACE_SYSCALL_INFO_ENTRY && call.entry.nr == SYS_read && dir.Has(waitFor) &&
          ReadsPast(pid, call.entry.args[0], inputStatus, prefix)) {
        run.cut = truncate(inputPath.c_str(), 0) == 0;
        ptrace(PTRACE_DETACH, pid, nullptr, 0);
        waitpid(pid, &status, 0);
        break;
      }
    }
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = capture.Read("stdout");
  return run;
}

// Lines, then a hole of NUL bytes longer than a read, then a last line.
void WriteWithHole(const ScratchDir& dir, const std::string& name, const std::string& before) {
  constexpr int64_t kHole = 1 << 20;
  dir.WriteAt(name, static_cast<int64_t>(before.size()) + kHole, "z\r\n");
  std::fstream file(HostPath(dir.Join(name)), std::ios::binary | std::ios::in | std::ios::out);
  file.write(before.data(), static_cast<std::streamsize>(before.size()));
  ASSERT_TRUE(file.good());
}

TEST(CutShortRun, BothProgramsEndInError62WhenTheirInputIsCut) {
  SKIP_WHERE_EMULATED(kTracedCallsAreTheEmulators);
  {
    ScratchDir dir;
    WriteWithHole(dir, "in.txt", "a\r\nb\r\n");
    CutRun run = RunAndCut(SEGMIT_PATH, {"in.txt"}, dir, "in.txt", 6, "IN.002");
    ASSERT_TRUE(run.cut) << "segmit finished before the cut";
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_TRUE(EndsWithReport(run.output, "\r\nError 62 occurred in module SEGMIT   at address "))
        << run.output;
    EXPECT_NE(run.output.find("at address 0011:0001\r\n"), std::string::npos) << run.output;
    EXPECT_EQ(dir.Read("IN.001"), "a\r\n");
    EXPECT_EQ(dir.Read("IN.002"), "b\r\n");  // the start of its share, the line in the hole lost
  }
  {
    ScratchDir dir;
    WriteWithHole(dir, "in.doc", "\xC4\r\n");
    CutRun run = RunAndCut(LOWFOLD_PATH, {"in.doc"}, dir, "in.doc", 3, "IN.TXT");
    ASSERT_TRUE(run.cut) << "lowfold finished before the cut";
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_TRUE(EndsWithReport(run.output, "\r\nError 62 occurred in module LOWFOLD  at address "))
        << run.output;
    EXPECT_NE(run.output.find("at address 0011:0001\r\n"), std::string::npos) << run.output;
    EXPECT_EQ(dir.Read("IN.TXT"), "-\r\n");  // the line read before the cut, folded
  }
}

}  // namespace
