// A run cut off by a signal leaves what a crash would: whole parts and one
// prefix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

// SIGTERM ends a split at once: the parts before the current one are whole,
// the current one holds a prefix of its lines, later ones do not exist.
TEST(StoppedRunTest, SigtermLeavesWholePartsAndOnePrefix) {
  constexpr int kParts = 16;
  constexpr int kLines = 16 * 40000;
  ScratchDir dir;
  const std::string text = NumberedLines(kLines, 1, " of a length to make the file large");
  dir.Write("BIG.TXT", text);
  std::vector<std::string> expected(kParts);
  size_t at = 0;
  for (int part = 0; part < kParts; ++part) {
    size_t end = at;
    for (int n = 0; n < kLines / kParts; ++n) end = text.find("\r\n", end) + 2;
    expected[part] = text.substr(at, end - at);
    at = end;
  }

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    execl(SEGMIT_PATH, SEGMIT_PATH, "big.txt", "16", static_cast<char*>(nullptr));
    _exit(127);
  }
  struct stat st;
  while (stat(dir.Join("BIG.003").c_str(), &st) != 0) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) FAIL() << "segmit ended before the signal";
  }
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "segmit finished before the signal arrived";
  EXPECT_EQ(WTERMSIG(status), SIGTERM);

  int last = 0;  // the highest part that exists
  for (int part = 1; part <= kParts; ++part) {
    char name[16];
    snprintf(name, sizeof name, "BIG.%03d", part);
    if (dir.Has(name)) last = part;
  }
  ASSERT_GE(last, 3);
  for (int part = 1; part <= last; ++part) {
    char name[16];
    snprintf(name, sizeof name, "BIG.%03d", part);
    ASSERT_TRUE(dir.Has(name)) << name;
    std::string got = dir.Read(name);
    if (part < last) {
      EXPECT_EQ(got, expected[part - 1]) << name;
    } else {
      EXPECT_EQ(got, expected[part - 1].substr(0, got.size())) << name << " is no prefix";
    }
  }
}

}  // namespace
