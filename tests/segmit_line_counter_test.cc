#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/files.h"
#include "common/program_end.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "splitter/segmit.h"
#include "tests/run_program.h"
#include "tests/test_exit.h"
#include "tests/test_services.h"

namespace {

class LineCounterTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    platform::UseHostFiles(&host_);
  }
  std::vector<size_t> ReadSizes() const {
    std::vector<size_t> sizes;
    for (const auto& call : host_.calls())
      if (call.what == platform::HostCall::kRead) sizes.push_back(call.count);
    return sizes;
  }

  platform::FaultyHostFiles host_;
};

TEST_F(LineCounterTest, ReadsWholeBlocksAndCutsTheLastOne) {
  struct Case {
    size_t length;
    std::vector<size_t> reads;
  } cases[] = {
      {0, {}},           {100, {100}},          {8192, {8192}},
      {8193, {8192, 1}}, {10000, {8192, 1808}}, {16384, {8192, 8192}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // A CR as the very last byte counts, whatever the length.
    std::string bytes(c.length, 'x');
    if (c.length > 0) bytes.back() = '\r';
    dir_.Write("F.TXT", bytes);
    host_ = platform::FaultyHostFiles();
    EXPECT_EQ(splitter::CountLines("F.TXT"), c.length > 0 ? 1 : 0);
    EXPECT_EQ(ReadSizes(), c.reads);
    // Channel 1 is free again for the copy.
    common::OpenFile("F.TXT", 1, common::FileMode::kLineInput);
    common::CloseFiles({1});
  }
}

TEST_F(LineCounterTest, CountsEveryCarriageReturnAndNothingElse) {
  dir_.Write("CRLF.TXT", "a\r\nb\r\n\r\n");
  dir_.Write("LF.TXT", "a\nb\n");
  dir_.Write("EOF.TXT", "a\r\n\x1a\r\nb\r\r\x1a");
  EXPECT_EQ(splitter::CountLines("CRLF.TXT"), 3);
  EXPECT_EQ(splitter::CountLines("LF.TXT"), 0);
  EXPECT_EQ(splitter::CountLines("EOF.TXT"), 4) << "1Ah does not stop the count";
}

TEST(CountCarriageReturnsTest, MatchesAPlainCountAtEveryOffset) {
  // Every length up to a few wide steps, with CRs at every other place and
  // bytes that differ from CR by one bit.
  for (size_t length = 0; length <= 70; ++length) {
    for (size_t phase = 0; phase < 3; ++phase) {
      std::string block(length, '\x8d');
      int32_t expected = 0;
      for (size_t i = 0; i < length; ++i) {
        if ((i + phase) % 3 == 0) {
          block[i] = '\r';
          ++expected;
        } else if (i % 2 == 0) {
          block[i] = '\x0c';
        }
      }
      EXPECT_EQ(splitter::CountCarriageReturns(block), expected) << length << " " << phase;
    }
  }
  // Nothing but CRs: byte lanes fill up to their limit of 255 hits.
  for (size_t length : {8159, 8160, 8161, 8192}) {
    EXPECT_EQ(splitter::CountCarriageReturns(std::string(length, '\r')),
              static_cast<int32_t>(length))
        << length;
  }
}

}  // namespace
