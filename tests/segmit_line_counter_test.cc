#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/console.h"
#include "common/files.h"
#include "common/program_end.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "splitter/line_counter.h"
#include "tests/support/faulty_host_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_exit.h"
#include "tests/support/test_services.h"

namespace {

class LineCounterTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    platform::UseHostFiles(&host_);
  }
};

TEST_F(LineCounterTest, ReadsEveryByteOnceInLargeBlocks) {
  // The count reads the file in block views, each byte once, never
  // past its length.
  constexpr size_t kBlock = common::kBlockViewSize;
  struct Case {
    size_t length;
    int reads;
  } cases[] = {
      {0, 0}, {100, 1}, {8193, 1}, {kBlock, 1}, {kBlock + 1, 2}, {2 * kBlock + 10000, 3},
  };
  for (const auto& [length, reads] : cases) {
    SCOPED_TRACE(length);
    // A CR as the very last byte counts, whatever the length.
    std::string bytes(length, 'x');
    if (length > 0) bytes.back() = '\r';
    dir_.Write("F.TXT", bytes);
    host_ = FaultyHostFiles();
    EXPECT_EQ(splitter::CountLines("F.TXT"), length > 0 ? 1 : 0);
    EXPECT_EQ(host_.CountOf(HostCall::kRead), reads);
    // Channel 1 is free again for the copy.
    common::OpenFile("F.TXT", 1, common::FileMode::kLineInput);
    common::CloseFiles({1});
  }
}

TEST_F(LineCounterTest, AFileCutShortWhileCountedIsError62) {
  dir_.Write("F.TXT", std::string(3 * common::kBlockViewSize, '\r'));
  host_.ShrinkFile(dir_.Join("F.TXT"), 1000, HostCall::kRead, 2);
  EXPECT_EQ(ExitCodeOf([] { splitter::CountLines("F.TXT"); }), 255);
  EXPECT_EQ(out_, "\r\nError 62 occurred in module SEGMIT   at address 0017:0001\r\n");
}

TEST_F(LineCounterTest, CountsEveryCarriageReturnAndNothingElse) {
  dir_.Write("CRLF.TXT", "a\r\nb\r\n\r\n");
  dir_.Write("LF.TXT", "a\nb\n");
  dir_.Write("EOF.TXT", "a\r\n\x1a\r\nb\r\r\x1a");
  EXPECT_EQ(splitter::CountLines("CRLF.TXT"), 3);
  EXPECT_EQ(splitter::CountLines("LF.TXT"), 0);
  EXPECT_EQ(splitter::CountLines("EOF.TXT"), 4) << "1Ah does not stop the count";
}

// The line reader's last line: text after the last CR, its LF aside, up to
// the end or a 1Ah. The view boundary falls between a CR and its LF too.
TEST_F(LineCounterTest, TellsAnUnendedLastLine) {
  const std::string block(common::kBlockViewSize - 1, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    bool unended;
  } cases[] = {
      {"ended", "a\r\nb\r\n", false},
      {"lone CR at the end", "a\rb\r", false},
      {"text after CR LF", "a\r\nb", true},
      {"text after a lone CR", "a\rb", true},
      {"an LF after the line end", "a\r\n\n", true},
      {"1Ah after the line end",
       "a\r\n\x1A"
       "b",
       false},
      {"1Ah inside the last line", "a\r\nb\x1A", true},
      {"CR LF across views", block + "\r\n", false},
      {"text after CR LF across views", block + "\r\nb", true},
  };
  for (const Case& c : cases) {
    dir_.Write("F.TXT", c.bytes);
    bool unended = !c.unended;
    splitter::CountLines("F.TXT", unended);
    EXPECT_EQ(unended, c.unended) << c.what;
  }
}

// The count also finds what standard error tells: no CR but LFs, and the
// first 1Ah with text after it (its line by the CRs before it, the CRs and
// bytes after it), wherever the views of the file divide them.
TEST_F(LineCounterTest, FindsLineFeedsOnlyAndTextAfterTheFirst1Ah) {
  const size_t view = common::kReadAheadSize;
  const std::string filler(view - 3, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    bool lineFeedsOnly;
    common::TextAfterMark after;
  } cases[] = {
      {"LF only", "a\nb\n", true, {}},
      {"LF only, the first LF in a later view", std::string(view + 5, 'x') + "\n", true, {}},
      {"no CR and no LF", "abc", false, {}},
      {"text after a 1Ah",
       "a\r\nb\x1A"
       "c\r\nd\r\n",
       false,
       {5, 2, 2, 6}},
      {"a 1Ah and 1Ah padding after it", "a\x1A\r\n\x1A\x1A", false, {2, 1, 1, 4}},
      {"1Ah padding alone", "a\r\n\x1A\x1A\x1A", false, {}},
      {"padding to the end across views", "a\r\n\x1A" + std::string(view, '\x1A'), false, {}},
      {"the 1Ah in the second view",
       filler + "\r\n\r\n\x1A"
                "b\r\n",
       false,
       {static_cast<int64_t>(view) + 2, 3, 1, 3}},
      {"text after padding in the next view",
       "\r\x1A" + std::string(view, '\x1A') + "z",
       false,
       {2, 2, 0, static_cast<int64_t>(view) + 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("F.TXT", c.bytes);
    splitter::CountFindings found;
    splitter::CountLines("F.TXT", found);
    EXPECT_EQ(found.lineFeedsOnly, c.lineFeedsOnly);
    EXPECT_EQ(found.afterMark.position, c.after.position);
    EXPECT_EQ(found.afterMark.line, c.after.line);
    EXPECT_EQ(found.afterMark.lineEnds, c.after.lineEnds);
    EXPECT_EQ(found.afterMark.bytes, c.after.bytes);
  }
}

}  // namespace
