// Lines from a FIFO, which delivers its bytes in pieces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "tests/test_services.h"

namespace {

using LineIoTest = ServicesTest;

// A pipe delivers its bytes in pieces and has no length to promise: lines
// come whole across the pieces, and its end is no cut.
TEST_F(LineIoTest, LinesFromAPipeArriveInPiecesAndEndWithoutError) {
  ASSERT_EQ(mkfifo(dir_.Join("PIPE.TXT").c_str(), 0600), 0);
  std::string plain;
  for (int i = 0; i < 200; ++i) plain += "plain line " + std::to_string(i) + "\r\n";
  std::thread writer([&] {
    std::ofstream out(dir_.Join("PIPE.TXT"), std::ios::binary);
    for (const std::string& piece : std::vector<std::string>{"ab", "c\r", "\nde\r\n", plain}) {
      out << piece << std::flush;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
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
