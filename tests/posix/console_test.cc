// The console's text on a real pipe as standard output.
#include "common/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/process.h"
#include "platform/screen.h"
#include "platform/testing.h"

namespace {

// Standard output is a real pipe here, read as a pipe reader would while
// the run goes on. Failures are checked once it is standard output again.
TEST(PipedConsoleTest, TextGoesOutAtTheDeadlineAndWhenFlushed) {
  int pipeEnds[2];
  ASSERT_EQ(pipe2(pipeEnds, O_NONBLOCK), 0);
  const int savedStdout = dup(1);
  dup2(pipeEnds[1], 1);
  platform::ResetScreen(80, 25, 24, 0, platform::ProfileFor(platform::Adapter::kVga));
  platform::UseTestConsole(true, true, nullptr);
  common::StartConsole();
  auto readPipe = [&] {
    std::string got;
    char bytes[256];
    for (ssize_t n; (n = read(pipeEnds[0], bytes, sizeof bytes)) > 0;)
      got.append(bytes, static_cast<size_t>(n));
    return got;
  };
  common::Print("a");
  const std::string fresh = readPipe();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  common::Print("b");
  const std::string late = readPipe();
  common::Print("c");
  common::FlushConsole();
  const std::string flushed = readPipe();
  dup2(savedStdout, 1);
  close(savedStdout);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  platform::UseTestConsole(true, true, nullptr);
  EXPECT_EQ(fresh, "") << "text just printed waits, no write per print";
  EXPECT_EQ(late, "ab") << "once the oldest has waited 30 ms, all of it goes";
  EXPECT_EQ(flushed, "c");
}

}  // namespace
