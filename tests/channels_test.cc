// The channels' records: when old contents go and buffers are written out,
// short writes, and the closing of every file at a fatal end.
#include "common/channels.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/files.h"
#include "platform/testing.h"
#include "tests/support/test_services.h"

namespace {

using ChannelsTest = ServicesTest;

TEST_F(ChannelsTest, OldContentsGoAtTheFirstWriteOutOrAtClose) {
  dir_.Write("out.txt", "OLD CONTENTS");
  common::OpenFile("OUT.TXT", 2, common::FileMode::kOutput);
  EXPECT_EQ(dir_.Read("out.txt"), "OLD CONTENTS");
  common::CloseFiles({2});
  EXPECT_EQ(dir_.Read("out.txt"), "");  // the lower-case file was reused

  dir_.Write("out.txt", "OLD CONTENTS");
  common::OpenFile("OUT.TXT", 2, common::FileMode::kOutput);
  common::WriteLine(2, "new");
  EXPECT_EQ(dir_.Read("out.txt"), "OLD CONTENTS");  // still in the buffer
  std::string line(1000, 'z');
  const size_t lines = common::kBufferSize / 1002 + 5;  // a few past one full buffer
  for (size_t i = 0; i < lines; ++i) common::WriteLine(2, line);
  EXPECT_EQ(dir_.Read("out.txt").size(), common::kBufferSize);  // one full buffer written out
  EXPECT_EQ(dir_.Read("out.txt").substr(0, 6), "new\r\nz");
  common::CloseFiles({2});
  EXPECT_EQ(dir_.Read("out.txt").size(), 5 + lines * 1002);
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"out.txt"});
}

TEST_F(ChannelsTest, OpenFilesAreFlushedAtAFatalEnd) {
  dir_.Write("in.txt", "a\r\n");
  std::string line;
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  common::OpenFile("out.txt", 2, common::FileMode::kOutput);
  common::ReadLine(1, line);
  common::WriteLine(2, line);
  EXPECT_EQ(FatalNumber([&] { common::ReadLine(1, line); }), 62);
  EXPECT_EQ(dir_.Read("OUT.TXT"), "a\r\n");
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);  // every channel is free again
  common::OpenFile("out.txt", 2, common::FileMode::kOutput);
}

// A short write is no verdict: writing the rest tells a full disk from
// any other failure, or goes through.
TEST_F(ChannelsTest, ShortWriteIsFollowedByTheRestAndItsOwnError) {
  struct Case {
    int restError;  // of the write after the short one; 0: it goes through
    int number;     // -1: no fatal end
  } cases[] = {{ENOSPC, 61}, {EIO, 57}, {EFAULT, 75}, {0, -1}};
  for (const auto& c : cases) {
    FaultyHostFiles host;
    platform::UseHostFiles(&host);
    host.ShortenWrite(1000);
    if (c.restError != 0) host.FailCall(HostCall::kWrite, c.restError, 2);
    common::OpenFile("out.txt", 2, common::FileMode::kNewOutput);
    std::string expected;
    EXPECT_EQ(FatalNumber([&] {
                for (int i = 0; i < 10000; ++i) {
                  std::string line = "line " + std::to_string(i);
                  expected += line + "\r\n";
                  common::WriteLine(2, line);
                }
                common::CloseFiles({2});
              }),
              c.number)
        << c.restError;
    if (c.number > 0) {
      EXPECT_NE(out_.find("at address 0012:0002"), std::string::npos) << c.restError;
      expected.resize(1000);
    }
    EXPECT_TRUE(dir_.Read("OUT.TXT") == expected) << c.restError;
    platform::UseHostFiles(nullptr);
    std::filesystem::remove(HostPath(dir_.Join("OUT.TXT")));
  }
}

TEST_F(ChannelsTest, FatalReportClosesEveryFileEvenWhenOneFails) {
  platform::UseHostFiles(&host_);
  common::OpenFile("first.txt", 2, common::FileMode::kOutput);
  common::OpenFile("second.txt", 3, common::FileMode::kOutput);
  common::WriteLine(2, "lost");
  common::WriteLine(3, "kept");
  host_.FailCall(HostCall::kWrite, ENOSPC);  // the write-out of channel 2
  EXPECT_EQ(FatalNumber([] { common::FatalError(5, common::FailedOp::kReadLine, 1); }), 5);
  EXPECT_EQ(out_, "\r\nError 05 occurred in module SEGMIT   at address 0011:0001\r\n")
      << "one report, not a second one for the failed write-out";
  EXPECT_EQ(dir_.Read("SECOND.TXT"), "kept\r\n");
  common::OpenFile("first.txt", 2, common::FileMode::kLineInput);  // both channels are free again
  common::OpenFile("second.txt", 3, common::FileMode::kLineInput);
}

TEST_F(ChannelsTest, EmptyCloseListClosesEveryFile) {
  common::OpenFile("a.txt", 1, common::FileMode::kOutput);
  common::OpenFile("b.txt", 2, common::FileMode::kOutput);
  common::WriteLine(2, "b");
  common::CloseFiles({});
  EXPECT_EQ(dir_.Read("B.TXT"), "b\r\n");
  common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
  common::OpenFile("b.txt", 2, common::FileMode::kLineInput);
}

}  // namespace
