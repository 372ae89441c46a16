// Keys a user types before a run starts or while it runs are the next
// command's: they reach the shell after the run, in a real terminal. Only
// the fatal report's key wait may set aside keys typed before it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/posix/tmux_session.h"
#include "tests/support/required_tool.h"
#include "tests/support/run_program.h"

namespace {

// 5,000,000 lines, each with a NUL byte so that every line takes the slow
// path of the copy: a run that is still going when the test acts on it.
void WriteLongInput(const ScratchDir& dir, const std::string& name) {
  std::string block;
  for (int i = 0; i < 10000; ++i) block += std::string("x\0\r\n", 4);
  std::ofstream out(dir.Join(name), std::ios::binary);
  for (int i = 0; i < 500; ++i) out << block;
}

// Waits until the pane's terminal holds at least `bytes` bytes of typed
// lines that nobody has read yet; false on timeout.
bool WaitForTypedBytes(TmuxSession& pane, int bytes) {
  const std::string tty = pane.Tty();
  int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int waiting = 0;
  for (int waited = 0; waited <= 20000 && waiting < bytes; waited += 10) {
    if (ioctl(fd, FIONREAD, &waiting) != 0) break;
    if (waiting < bytes) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  close(fd);
  return waiting >= bytes;
}

TEST(TypeAhead, KeysTypedBeforeAndDuringARunReachTheShell) {
  REQUIRE_TOOL("tmux", "tmux");
  const std::string programs[] = {ShellQuote(SEGMIT_PATH) + " long.dat 2",
                                  ShellQuote(LOWFOLD_PATH) + " long.dat"};
  for (const std::string& run : programs) {
    SCOPED_TRACE(run);
    ScratchDir dir;
    WriteLongInput(dir, "LONG.DAT");
    // The run starts once the first keys are on the terminal; the shell
    // after it reads two lines.
    TmuxSession pane(80, 25, dir.path(),
                     "until [ -e go ]; do sleep 0.02; done; " + run +
                         " <&0 & echo $! > pid; wait $!; echo \"status $?\"; read a; read b; "
                         "echo \"got $a, $b\"");
    pane.SendKeys({"typed before", "Enter"});
    ASSERT_TRUE(pane.WaitForText("typed before"));  // echoed while the shell waits
    dir.Write("go", "");
    ASSERT_TRUE(pane.WaitForEchoOff());
    // Held still, the run cannot end before the keys are there.
    std::string pidText;
    for (int tries = 0; tries < 1000 && pidText.empty(); ++tries) {
      if (dir.Has("pid")) pidText = dir.Read("pid");
      if (pidText.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const pid_t pid = static_cast<pid_t>(std::stoi(pidText));
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    pane.SendKeys({"typed during", "Enter"});
    EXPECT_TRUE(WaitForTypedBytes(pane, 26));
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    ASSERT_TRUE(pane.WaitForEnd(60000));
    PaneCapture screen = pane.Capture();
    SCOPED_TRACE(screen.Text());
    EXPECT_NE(screen.FindRow("status 0"), -1);
    EXPECT_NE(screen.FindRow("got typed before, typed during"), -1);
  }
}

}  // namespace
