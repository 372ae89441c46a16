// A terminal that answers the cursor question late, as over a slow link: the
// reply must not reach the program that runs next.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/posix/tmux_session.h"
#include "tests/run_program.h"

namespace {

TEST(LateCursorReply, IsReadAwayBeforeTheTerminalIsHandedBack) {
  ScratchDir dir;
  // After segmit, the next program reads what is waiting on the terminal.
  const std::string command = "cd " + ShellQuote(dir.path()) + " && TERM=xterm " +
                              ShellQuote(SEGMIT_PATH) +
                              " > /dev/tty; stty -icanon min 0 time 10; "
                              "printf 'left:'; head -c 32 | od -An -c; printf ':end\\n'";
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  bool answered = false;
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buffer[4096];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the child side closed
      seen.append(buffer, static_cast<size_t>(n));
    }
    if (!answered && seen.find("\x1b[6n") != std::string::npos) {
      // Later than the program waits for it, but while it still runs.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      ASSERT_EQ(write(master, "\x1b[5;1R", 6), 6);
      answered = true;
    }
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(answered) << seen;
  size_t left = seen.find("left:");
  ASSERT_NE(left, std::string::npos) << seen;
  EXPECT_EQ(seen.find("033", left), std::string::npos) << "the reply leaked: " << seen.substr(left);
  EXPECT_NE(seen.find(":end", left), std::string::npos) << seen.substr(left);
  EXPECT_NE(seen.find("SEGMIT textfile.ext parts"), std::string::npos);
}

}  // namespace
