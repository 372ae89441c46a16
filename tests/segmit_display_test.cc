// The copy stage in this process, on the in-memory screen: the status line,
// its counter and the part name, and the console text around them.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/failure.h"
#include "common/files.h"
#include "common/number_text.h"
#include "platform/mirror.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "splitter/copy_loop.h"
#include "splitter/line_counter.h"
#include "splitter/part_plan.h"
#include "splitter/screen_writer.h"
#include "splitter/status_counter.h"
#include "splitter/testing.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/faulty_host_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"
#include "tests/support/test_screen.h"

namespace {

std::string Row(int row) {
  return ScreenRowText(row);
}

class SegmitDisplayTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::CloseMirror();
    common::CloseAllFiles();
    splitter::ResetDisplayDetection();
    platform::UseTestConsole(true, true, nullptr);
  }
  // Splits FILE.TXT as the main routine would from the "Counting lines" on,
  // with the console cursor at the start of the 1-based row.
  void Split(const std::string& input, int16_t parts, int startRow, int columns = 80, int rows = 25,
             const std::string& name = "FILE.TXT") {
    dir_.Write(name, input);
    platform::ResetScreen(columns, rows, startRow - 1, 0,
                          platform::ProfileFor(platform::Adapter::kVga));
    platform::UseTestConsole(false, true, &captured_);
    common::StartConsole(common::ReportOutputFailure);
    splitter::ResetDisplayDetection();
    common::Print("Counting lines in " + name + " - please stand by . . . ");
    splitter::CountFindings found;
    int32_t totalLines = splitter::CountLines(name, found);
    std::vector<std::string> names;
    splitter::MakePartNames(names, parts, name);
    splitter::CopyParts(name, name, names, totalLines, found.counted);
  }
  FileSizeCap cap_;  // a copy loop that never ends fails instead of filling the disk
  ScratchDir dir_;
  InDirectory in_{dir_.path()};
  std::string captured_;
};

TEST_F(SegmitDisplayTest, ShowsTheLastCountAndPartBelowTheCountingLine) {
  Split(NumberedLines(100), 3, 3);
  EXPECT_EQ(Row(3), "Counting lines in FILE.TXT - please stand by . . .");
  EXPECT_EQ(Row(4), "Current line - 100   of FILE.TXT, with 100 total");
  EXPECT_EQ(Row(5), "Output file  - FILE.003");
  EXPECT_EQ(Row(6), "Finished!");
  EXPECT_EQ(Row(7), "");
  EXPECT_EQ(common::CursorRow(), 8);
  EXPECT_EQ(captured_, "") << "nothing goes to standard output";
}

TEST_F(SegmitDisplayTest, CounterReachesAnUnendedLastLine) {
  Split("a\r\nb\r\nc", 2, 1);
  EXPECT_EQ(Row(2), "Current line - 3     of FILE.TXT, with 2 total");
  EXPECT_EQ(Row(3), "Output file  - FILE.002");
}

TEST_F(SegmitDisplayTest, EarlyEndShowsThePartReached) {
  Split(
      "\x1A"
      "a\r\nb\r\nc\r\n",
      3, 1);
  EXPECT_EQ(Row(2), "Current line -       of FILE.TXT, with 3 total");
  EXPECT_EQ(Row(3), "Output file  - FILE.001");
  EXPECT_EQ(Row(4), "Finished!");
}

TEST_F(SegmitDisplayTest, CounterNeverRunsIntoOf) {
  // 999,999 counted lines and an unended one: the counter reaches 1,000,000.
  Split(std::string(999999, '\r') + "x", 2, 1);
  EXPECT_EQ(Row(2), "Current line - 1000000 of FILE.TXT, with 999999 total");
}

TEST_F(SegmitDisplayTest, KeepsTheBottomRowFreeWhenStartedThere) {
  Split("a\r\nb\r\n", 2, 12, 60, 12);
  // Every line end scrolled the window (rows 1 to 11), the status display
  // with it; row 12 was never touched.
  EXPECT_EQ(Row(6), "Counting lines in FILE.TXT - please stand by . . .");
  EXPECT_EQ(Row(7), "Current line - 2     of FILE.TXT, with 2 total");
  EXPECT_EQ(Row(8), "Output file  - FILE.002");
  EXPECT_EQ(Row(9), "Finished!");
  EXPECT_EQ(Row(10), "");
  EXPECT_EQ(Row(11), "");
  EXPECT_EQ(Row(12), "");
  EXPECT_EQ(common::CursorRow(), 11);
}

TEST_F(SegmitDisplayTest, WrappedStatusLineIsRedrawnWhereItStands) {
  const std::string name = "SUBDIR01/SUBDIR02/SUBDIR03/SUBDIR04/FILE.TXT";
  dir_.MakeFolders("SUBDIR01/SUBDIR02/SUBDIR03/SUBDIR04");
  Split("a\r\nb\r\n", 2, 1, 80, 25, name);
  // Both console lines are longer than a row; the status line's 82
  // characters leave two on its second row.
  EXPECT_EQ(Row(2), " . . .");
  EXPECT_EQ(Row(3),
            "Current line - 2     of SUBDIR01/SUBDIR02/SUBDIR03/SUBDIR04/FILE.TXT, with 2 tot");
  EXPECT_EQ(Row(4), "al");
  EXPECT_EQ(Row(5), "Output file  - SUBDIR01/SUBDIR02/SUBDIR03/SUBDIR04/FILE.002");
  EXPECT_EQ(Row(6), "Finished!");
}

TEST_F(SegmitDisplayTest, PartNameIsCutAtTheEndOfItsRow) {
  dir_.MakeFolders("SUBDIR01");
  Split("a\r\nb\r\n", 2, 1, 30, 25, "SUBDIR01/FILE.TXT");
  const int partRow = common::CursorRow() - 3;  // "Finished!" and an empty line follow it
  EXPECT_EQ(Row(partRow), "Output file  - SUBDIR01/FILE.0");
  EXPECT_EQ(Row(partRow + 1), "Finished!") << "nothing of the name spills onto the next row";
  EXPECT_TRUE(dir_.Has("SUBDIR01/FILE.002"));
}

TEST_F(SegmitDisplayTest, LongNamesShowTheirEndOnALiveDisplay) {
  // 50 columns: the status line's name has 12 cells left, the part name 35.
  const std::string name = "SUBDIR01/SUBDIR02/SUBDIR03/SUBDIR04/FILE.TXT";
  dir_.MakeFolders("SUBDIR01/SUBDIR02/SUBDIR03/SUBDIR04");
  FakeTerminal terminal(50, 25, 0, 0);
  int columns = 0, rows = 0, row = 0, column = 0;
  ASSERT_EQ(platform::OpenMirror(terminal, true, columns, rows, row, column),
            platform::TerminalKind::kLive);
  Split("a\r\nb\r\n", 2, 1, columns, rows, name);
  const std::string status = "Current line - 2     of .../FILE.TXT, with 2 total";
  const std::string part = "Output file  - ...DIR02/SUBDIR03/SUBDIR04/FILE.002";
  const int partRow = common::CursorRow() - 3;
  EXPECT_EQ(Row(partRow - 1), status);
  EXPECT_EQ(Row(partRow), part);
  EXPECT_EQ(Row(partRow + 1), "Finished!");
  platform::CloseMirror();
  const std::vector<std::string> shown = terminal.Rows();
  EXPECT_EQ(shown[static_cast<size_t>(partRow - 2)], status);
  EXPECT_EQ(shown[static_cast<size_t>(partRow - 1)], part);
}

// 20 columns and 4 rows: the status line would take three rows and the part
// name one more, so both show only when the copy ends. Until then the rows
// above keep what was printed there, the counting line.
TEST_F(SegmitDisplayTest, StatusTooTallForTheWindowLeavesTheRowsAboveAlone) {
  std::vector<std::string> midRun;
  FaultyHostFiles host;
  // Before part 2 is made, part 1 copied.
  host.ChangeBefore(
      HostCall::kCreate,
      [&] {
        for (int row = 1; row <= 3; ++row) midRun.push_back(Row(row));
      },
      2);
  platform::UseHostFiles(&host);
  Split("a\r\nb\r\n", 2, 1, 20, 4);
  platform::UseHostFiles(nullptr);
  // The counting line, scrolled a row up to keep the bottom row free.
  EXPECT_EQ(midRun, (std::vector<std::string>{"LE.TXT - please stan", "d by . . .", ""}));
  EXPECT_TRUE(dir_.Has("FILE.002"));
}

TEST(SegmitCounterTest, AdvancesAsNumberText) {
  splitter::StatusCounter counter;
  splitter::StartCounter(counter);
  EXPECT_EQ(splitter::CounterText(counter), common::NumberText(0));
  for (int32_t n = 1; n <= 1100000; ++n) {
    splitter::AdvanceCounter(counter);
    ASSERT_EQ(splitter::CounterText(counter), common::NumberText(n));
  }
}

}  // namespace
