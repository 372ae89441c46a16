// The line rules of ReadLine and WriteLine: which bytes end a line and which
// are dropped, lines across the read-ahead, the longest line, and texts
// written exactly with CR LF.
#include "common/line_io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/channels.h"
#include "common/files.h"
#include "platform/testing.h"
#include "tests/support/test_files.h"
#include "tests/support/test_services.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace {

using LineIoTest = ServicesTest;

TEST_F(LineIoTest, LineReaderByteRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc", {"abc"}},
      {"a\nb\r\n", {"a\nb"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\x1a"
       "b\r\n",
       {"a"}},
      {"a\rb", {"a", "b"}},
      {"\r\n\r\n", {"", ""}},
      {std::string("\0a\0b\0\r\n", 7), {"ab"}},
      {"a\n\rb\r\nc", {"a\n\rb", "c"}},  // a CR right after an LF is kept
      {"a\n\n\r\rb", {"a\n\n\r", "b"}},  // only the first CR after LFs
      {"a\r\x1a", {"a"}},
      {"\x80\xfe\xff\r\n", {"\x80\xfe\xff"}},
      {"\x1a\r\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    dir_.Write("in.txt", c.bytes);
    EXPECT_EQ(ReadAllLines("in.txt"), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST_F(LineIoTest, SpecialBytesAtEveryOffsetOfAWord) {
  // NUL, LF and CR at each alignment, next to look-alike high bytes.
  std::string bytes;
  std::vector<std::string> expected;
  for (int k = 0; k < 24; ++k) {
    std::string head(static_cast<size_t>(k), '\x8d');
    std::string tail(static_cast<size_t>(k % 9), '\x8a');
    bytes += head + '\0' + tail + "\nc" + head + "\r\n";
    expected.push_back(head + tail + "\nc" + head);
  }
  dir_.Write("in.txt", bytes);
  EXPECT_EQ(ReadAllLines("in.txt"), expected);
}

TEST_F(LineIoTest, LineEndsAcrossTheReadAheadBoundary) {
  // The tail starts two bytes before the end of the first read-ahead.
  struct Case {
    std::string tail;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},      // CR | LF
      {"a\n\rb\r\n", {"a\n\rb"}},  // LF | CR
      {"a\r\x1a\r\n", {"a"}},      // CR | 1Ah
      {"a\rb\r\n", {"a", "b"}},    // CR | other
  };
  std::string padding = Padding(common::kReadAheadSize - 2);
  for (const auto& c : cases) {
    dir_.Write("in.txt", padding + c.tail);
    std::vector<std::string> lines = ReadAllLines("in.txt");
    ASSERT_GE(lines.size(), c.lines.size());
    lines.erase(lines.begin(), lines.end() - static_cast<long>(c.lines.size()));
    EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.tail);
  }
}

TEST_F(LineIoTest, LinesUpToTheLongestText) {
  // The longest line spans the read-ahead boundary.
  const size_t longest = static_cast<size_t>(common::kMaxTextLength);
  dir_.Write("in.txt",
             Padding(common::kReadAheadSize - longest / 2) + std::string(longest, 'y') + "\r\n");
  std::vector<std::string> lines = ReadAllLines("in.txt");
  EXPECT_EQ(lines.back(), std::string(longest, 'y'));

  dir_.Write("long.txt", std::string(longest + 1, 'y'));
  std::string line;
  common::OpenFile("long.txt", 1, common::FileMode::kLineInput);
  EXPECT_EQ(FatalNumber([&] { common::ReadLine(1, line); }), 5);
}

TEST_F(LineIoTest, ReadingPastTheEndIsFatalAndNamesTheOperation) {
  dir_.Write("in.txt", "a\r\n");
  std::string line;
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  common::ReadLine(1, line);
  EXPECT_EQ(FatalNumber([&] { common::ReadLine(1, line); }), 62);
  EXPECT_EQ(out_, "\r\nError 62 occurred in module SEGMIT   at address 0011:0001\r\n");
}

// Nothing has been read yet right after an open or a new position: every
// reader must start from an empty read-ahead.
TEST_F(LineIoTest, ReadsRightAfterAnOpenOrANewPosition) {
  dir_.Write("in.txt", "ab\r\ncd\r\n");
  dir_.Write("empty.txt", "");
  std::string line;
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  common::ReadLine(1, line);
  EXPECT_EQ(line, "ab");
  common::SetFilePosition(1, 5);
  common::ReadLine(1, line);
  EXPECT_EQ(line, "cd");
  common::OpenFile("out.txt", 2, common::FileMode::kNewOutput);
  common::SetFilePosition(1, 1);
  EXPECT_EQ(common::CopyPlainLines(1, 2, common::kAllLines), 0);  // too short for a run
  common::CloseFiles({});
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  common::OpenFile("out.txt", 2, common::FileMode::kOutput);
  EXPECT_EQ(common::CopyPlainLines(1, 2, common::kAllLines), 0);
  common::CloseFiles({});
  common::OpenFile("empty.txt", 1, common::FileMode::kLineInput);
  EXPECT_EQ(FatalNumber([&] { common::ReadLine(1, line); }), 62);
}

TEST_F(LineIoTest, WritesTextsExactlyWithCrLf) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  common::OpenFile("out.txt", 2, common::FileMode::kOutput);
  common::WriteLine(2, "");
  common::WriteLine(2, "a");
  common::WriteLine(2, all);
  EXPECT_EQ(common::FilePosition(2), 264);
  EXPECT_EQ(common::FileLength(2), 263);
  common::CloseFiles({2});
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"OUT.TXT"});  // created under its DOS name
  EXPECT_EQ(dir_.Read("OUT.TXT"), "\r\na\r\n" + all + "\r\n");  // nothing added at close
}

TEST_F(LineIoTest, LongTextsAreWrittenStraightFromTheText) {
  platform::UseHostFiles(&host_);
  std::string big(70000, 'b');
  common::OpenFile("out.txt", 2, common::FileMode::kOutput);
  common::WriteLine(2, "a");
  common::WriteLine(2, big);
  common::CloseFiles({2});
  std::vector<size_t> writes;
  for (const auto& call : host_.calls())
    if (call.what == HostCall::kWrite) writes.push_back(call.count);
  EXPECT_EQ(writes, (std::vector<size_t>{3, 70000, 2}));
  EXPECT_EQ(dir_.Read("OUT.TXT"), "a\r\n" + big + "\r\n");
}

}  // namespace

#ifndef _WIN32

// Lines from a FIFO, which delivers its bytes in pieces.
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
      // The next piece goes once the reader has taken this one, so each
      // arrives in a read of its own.
      int unread = 0;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (ioctl(out, FIONREAD, &unread) == 0 && unread > 0 &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

#endif  // _WIN32
