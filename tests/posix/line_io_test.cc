// Lines from a FIFO, which delivers its bytes in pieces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "tests/support/test_services.h"

namespace {

using LineIoTest = ServicesTest;

// A pipe delivers its bytes in pieces and has no length to promise: lines
// come whole across the pieces, and its end is no cut.
TEST_F(LineIoTest, LinesFromAPipeArriveInPiecesAndEndWithoutError) {
  ASSERT_EQ(mkfifo(dir_.Join("PIPE.TXT").c_str(), 0600), 0);
  std::string plain;
  for (int i = 0; i < 200; ++i) plain += "plain line " + std::to_string(i) + "\r\n";
  // The writer is there before the open, which does not wait for one.
  const int out = open(dir_.Join("PIPE.TXT").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(out, 0);
  std::thread writer([&] {
    for (const std::string& piece : std::vector<std::string>{"ab", "c\r", "\nde\r\n", plain}) {
      EXPECT_EQ(write(out, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(out);
  });
  common::OpenFile("pipe.txt", 1, common::FileMode::kLineInput);
  common::OpenFile("out.txt", 2, common::FileMode::kNewOutput);
  std::string line;
  common::ReadLine(1, line);
  EXPECT_EQ(line, "abc");
  while (!common::AtEnd(1)) {
    if (common::CopyPlainLines(1, 2, common::kAllLines) == 0) {
      common::ReadLine(1, line);
      common::WriteLine(2, line);
    }
  }
  common::CloseFiles({});
  writer.join();
  EXPECT_EQ(dir_.Read("OUT.TXT"), "de\r\n" + plain);
}

}  // namespace
