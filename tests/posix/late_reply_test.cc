// A terminal that answers the cursor question late, as over a slow link: the
// reply must not reach the program that runs next.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>

#include "tests/support/emulated_programs.h"
#include "tests/support/posix/tmux_session.h"
#include "tests/support/run_program.h"

namespace {

const char kUsage[] = "SEGMIT textfile.ext parts";

struct Reply {
  const char* name;
  // Sent once the program shows it has stopped waiting for it: its next
  // output, the usage, after the question. Otherwise at once.
  bool late;
  const char* bytes;  // the terminal's reply and what the user typed after it
  const char* left;   // what the next program reads, as od -c shows it
};

// Runs segmit at a terminal that answers the cursor question with `reply`,
// then a program that reads what is waiting there; what it read.
std::string LeftForTheNextProgram(const Reply& reply) {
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
  EXPECT_GE(child, 0);
  if (child < 0) return "";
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
    const size_t question = seen.find("\x1b[6n");
    if (!answered && question != std::string::npos &&
        (!reply.late || seen.find(kUsage, question) != std::string::npos)) {
      const std::string bytes = reply.bytes;
      EXPECT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      answered = true;
    }
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(answered) << seen;
  EXPECT_NE(seen.find(kUsage), std::string::npos) << seen;
  const std::string label = "left:";
  const size_t left = seen.find(label);
  const size_t end = seen.find(":end", left);
  EXPECT_NE(end, std::string::npos) << seen;
  if (left == std::string::npos || end == std::string::npos) return seen;
  // od's columns, one blank apart.
  std::istringstream columns(seen.substr(left + label.size(), end - left - label.size()));
  std::string read, column;
  while (columns >> column) read += (read.empty() ? "" : " ") + column;
  return read;
}

// The reply never reaches the next program; keys typed before, between or
// after its answers do, in the order typed.
TEST(CursorReply, ReachesNoOtherProgramAndLeavesTheKeysTypedAfterIt) {
  SKIP_WHERE_EMULATED(kNoSessionUnderEmulator);
  // The cursor's place, then the far corner's.
  const Reply replies[] = {
      // Later than the program waits for it, but while it still runs.
      {"late", true, "\x1b[5;1R\x1b[25;80R", ""},
      {"late, keys after it", true, "\x1b[5;1R\x1b[25;80Rls", "l s"},
      {"in time, keys after it in the same write", false, "\x1b[5;1R\x1b[25;80Rls", "l s"},
      // Typed after the question went out, before the terminal answered.
      {"in time, keys before it", false, "ls\x1b[5;1R\x1b[25;80R", "l s"},
      {"in time, keys before and between its answers", false, "l\x1b[5;1Rs\x1b[25;80Rx", "l s x"},
      {"late, keys before it", true, "ls\x1b[5;1R\x1b[25;80R", "l s"},
  };
  for (const Reply& reply : replies) {
    SCOPED_TRACE(reply.name);
    EXPECT_EQ(LeftForTheNextProgram(reply), reply.left);
  }
}

}  // namespace
