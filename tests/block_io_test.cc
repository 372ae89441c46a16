// Block mode: reads at any position, views of the read-ahead, the file it
// creates and the lesser access it settles for.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "common/channels.h"
#include "common/files.h"
#include "platform/testing.h"
#include "tests/support/test_services.h"

namespace {

using platform::HostAccess;

using BlockIoTest = ServicesTest;

// Positions count from 1: after 8192 bytes the channel stands at 8193, and after the last of 10000
// bytes at 10001.
TEST_F(BlockIoTest, BlockReadsAt8192ByteBoundaries) {
  std::string bytes;
  // The pattern repeats every 251 bytes, which does not divide 8192: the second block begins with
  // the value 160, so a block read from the wrong place would not match.
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i % 251);  // 1Ah included
  dir_.Write("in.txt", bytes);
  common::OpenFile("in.txt", 1, common::FileMode::kBlock);
  EXPECT_EQ(common::FileLength(1), 10000);
  std::string block(8192, '?');
  common::ReadBlock(1, 1, block);
  EXPECT_EQ(block, bytes.substr(0, 8192));
  EXPECT_FALSE(common::AtEnd(1));
  EXPECT_EQ(common::FilePosition(1), 8193);
  common::ReadBlock(1, 8193, block);
  // Only 1808 bytes are left for the second block. The rest of the buffer must be filled with zero
  // bytes, not keep the first block's, and the position counts just the bytes that were in the
  // file.
  EXPECT_EQ(block, bytes.substr(8192) + std::string(8192 - 1808, '\0'));
  EXPECT_TRUE(common::AtEnd(1));
  EXPECT_EQ(common::FilePosition(1), 10001);

  std::string empty;
  common::ReadBlock(1, 5, empty);  // nothing happens
  EXPECT_EQ(common::FilePosition(1), 10001);
  block.assign(3, '?');
  common::ReadBlock(1, 1, block);  // back to the start: no longer at end
  EXPECT_EQ(block, bytes.substr(0, 3));
  EXPECT_FALSE(common::AtEnd(1));
  common::CloseFiles({1});
}

// Views of a block channel come from its read-ahead; block reads and
// positions go on exactly where the views left off, and back.
TEST_F(BlockIoTest, BlockViewsHandOverToPositionsAndBlockReads) {
  constexpr int32_t kBlock = static_cast<int32_t>(common::kBlockViewSize);
  std::string bytes(static_cast<size_t>(kBlock) * 2 + 1000, '\0');
  // 131 and 251 share no factor, so 251 bytes in a row are all different and a view that is off by
  // a few bytes shows up.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  dir_.Write("in.dat", bytes);
  const int32_t length = static_cast<int32_t>(bytes.size());
  common::OpenFile("in.dat", 1, common::FileMode::kBlock);
  std::string seen;
  // Each view is asked for all that remains but may give less, so the position moves on by the
  // size received. An empty view would keep the loop from ending, hence the ASSERT.
  for (int32_t position = 1; position <= kBlock + 5000;) {
    std::string_view view = common::ViewBlock(1, position, length - position + 1);
    ASSERT_FALSE(view.empty());
    seen.append(view);
    position += static_cast<int32_t>(view.size());
    EXPECT_EQ(common::FilePosition(1), position);
  }
  std::string block(100, '?');
  // A plain block read takes over at the byte after the last view; appending it to the views must
  // still give the file's own bytes without a gap or repeat.
  common::ReadBlock(1, static_cast<int32_t>(seen.size()) + 1, block);
  seen += block;
  EXPECT_EQ(seen, bytes.substr(0, seen.size()));
  EXPECT_EQ(common::ViewBlock(1, 3, 10), bytes.substr(2, 10));  // back into the read-ahead
  // Ten bytes viewed from position 3 are bytes 3 to 12, so the next one is 13.
  EXPECT_EQ(common::FilePosition(1), 13);
  EXPECT_EQ(common::ViewBlock(1, length, 1), bytes.substr(bytes.size() - 1));
  EXPECT_EQ(common::ViewBlock(1, 7, 0), "");
  // The last byte, at position length, can still be viewed; one position further is a fatal error
  // 62. The address in the report ends in the channel number, here 1.
  EXPECT_EQ(FatalNumber([&] { common::ViewBlock(1, length + 1, 1); }), 62);
  EXPECT_NE(out_.find("at address 0017:0001"), std::string::npos) << out_;
}

TEST_F(BlockIoTest, BlockModeCreatesAMissingFile) {
  common::OpenFile("new.dat", 1, common::FileMode::kBlock);
  EXPECT_EQ(common::FileLength(1), 0);
  common::CloseFiles({1});
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"NEW.DAT"});
}

TEST_F(BlockIoTest, BlockModeFallsBackToLesserAccess) {
  dir_.Write("a.txt", "abc");
  platform::UseHostFiles(&host_);
  // The first two opens are refused, so the third, for reading alone, is the one that succeeds.
  host_.FailCall(HostCall::kOpen, EACCES, 1);
  host_.FailCall(HostCall::kOpen, EACCES, 2);
  common::OpenFile("a.txt", 1, common::FileMode::kBlock);
  std::string block(3, ' ');
  common::ReadBlock(1, 1, block);
  EXPECT_EQ(block, "abc");
  std::vector<HostAccess> tried;
  // The host logs its other calls too; just the opens tell the order in which access was tried.
  for (const auto& call : host_.calls())
    if (call.what == HostCall::kOpen) tried.push_back(call.access);
  EXPECT_EQ(tried, (std::vector<HostAccess>{HostAccess::kReadWrite, HostAccess::kWrite,
                                            HostAccess::kRead}));
  common::CloseFiles({1});

  // With reading alone refused as well, no lesser access is left and the open ends in error 75.
  for (int nth = 1; nth <= 3; ++nth) host_.FailCall(HostCall::kOpen, EACCES, nth);
  EXPECT_EQ(FatalNumber([] { common::OpenFile("a.txt", 1, common::FileMode::kBlock); }), 75);
}

}  // namespace
