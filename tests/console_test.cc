/*
 * Checks where printed text lands in three settings: on an emulated text screen, in a string that
 * stands for redirected output and, except on Windows, in a real pipe. Each setting prepares the
 * screen, then the test console, and calls StartConsole last. The tests then print and compare
 * screen rows, cursor positions or the bytes received. The test console is state shared by the
 * whole process, so each setting puts it back when it is done.
 */
#include "common/console.h"

#include <gtest/gtest.h>

#include <string>

#include "common/failure.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "tests/support/test_screen.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/draw_pacing.h"
#endif

namespace {

// Rows count from 1 here. Blanks at the end of a row are not part of the text, so an empty row
// compares equal to "".
std::string Row(int row) {
  return ScreenRowText(row);
}

// The platform counts from 0, the tests from 1. After a full row this differs from
// common::CursorRow, which already counts the move that is still pending.
std::pair<int, int> HardwareCursor() {
  int row, column;
  platform::GetCursor(row, column);
  return {row + 1, column + 1};
}

// Prints to the screen, while captured_ takes what would go to standard output, so a test can show
// that nothing went there. A test calls Start itself, and may call it again for a new screen.
class ScreenConsoleTest : public ::testing::Test {
 protected:
  // An 80 x 25 screen with the cursor at (row, column), 1-based.
  void Start(int row, int column, int columns = 80, int rows = 25) {
    platform::ResetScreen(columns, rows, row - 1, column - 1,
                          platform::ProfileFor(platform::Adapter::kVga));
    // The first argument separates the two fixtures: false keeps the output on the screen, true in
    // RedirectedConsoleTest sends it to the string.
    platform::UseTestConsole(false, true, &captured_);
    common::StartConsole(common::ReportOutputFailure);
  }
  // The console holds a pointer to captured_, which dies with the fixture, so it must be dropped
  // here.
  void TearDown() override { platform::UseTestConsole(true, true, nullptr); }
  std::string captured_;
};

TEST_F(ScreenConsoleTest, PrintsAndEndsLines) {
  Start(3, 1);
  common::Print("Counting");
  common::Print(" more");
  // 8 and 5 characters fill columns 1 to 13, which leaves the cursor in column 14.
  EXPECT_EQ(HardwareCursor(), std::make_pair(3, 14));
  common::PrintLine();
  common::PrintLine("next");
  EXPECT_EQ(Row(3), "Counting more");
  EXPECT_EQ(Row(4), "next");
  EXPECT_EQ(common::CursorRow(), 5);
  EXPECT_EQ(HardwareCursor(), std::make_pair(5, 1));
  EXPECT_TRUE(captured_.empty()) << "screen output never reaches standard output";
}

TEST_F(ScreenConsoleTest, TextThatDoesNotFitStartsOnAFreshLine) {
  Start(1, 1);
  common::Print(std::string(59, 'a'));  // cursor now in column 60
  // 21 columns are left in the row, too few for 30 characters, so the whole text moves down
  // instead of being broken.
  common::Print(std::string(30, 'b'));
  EXPECT_EQ(Row(1), std::string(59, 'a'));
  EXPECT_EQ(Row(2), std::string(30, 'b'));
  // Exactly the room that is left does not move; at column 1 nothing moves.
  Start(1, 51);
  common::Print(std::string(30, 'c'));
  EXPECT_EQ(Row(1), std::string(50, ' ') + std::string(30, 'c'));
  Start(1, 1);
  // Already at column 1, a text longer than the row has no better place to start: it fills 80
  // columns and its other 20 characters go on below.
  common::Print(std::string(100, 'd'));
  EXPECT_EQ(Row(1), std::string(80, 'd'));
  EXPECT_EQ(Row(2), std::string(20, 'd'));
}

// After the "x" 299 columns are free, yet a text of 256 characters still moves to a fresh line.
TEST_F(ScreenConsoleTest, LongTextMovesEvenWhenItWouldFitAWideScreen) {
  Start(1, 1, 300);
  common::Print("x");
  common::Print(std::string(256, 'y'));
  EXPECT_EQ(Row(1), "x");
  EXPECT_EQ(Row(2), std::string(256, 'y'));
}

TEST_F(ScreenConsoleTest, MoveAfterTheLastColumnWaitsForTheNextByte) {
  Start(5, 1);
  common::Print(std::string(80, 'z'));
  EXPECT_EQ(HardwareCursor(), std::make_pair(5, 80));
  EXPECT_EQ(common::CursorRow(), 6) << "the query reports the row the next byte will use";
  common::PrintLine();
  EXPECT_EQ(HardwareCursor(), std::make_pair(6, 1)) << "one line end, no empty line";
  common::Print(std::string(80, 'z'));
  // The 80 characters filled row 6 and left a move pending; this byte carries it out and lands in
  // row 7.
  common::Print("!");
  EXPECT_EQ(Row(7), "!");
}

TEST_F(ScreenConsoleTest, WindowScrollsAboveTheBottomRow) {
  Start(23, 1);
  common::PrintLine("first");   // row 23
  common::PrintLine("second");  // row 24, the window's bottom: scrolls
  EXPECT_EQ(Row(22), "first");
  EXPECT_EQ(Row(23), "second");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25), "") << "the bottom row is never used";
  EXPECT_EQ(common::CursorRow(), 24);
  common::Print(std::string(80, 'w'));
  // Row 25 is not reported here, because the pending move will scroll the window and leave the
  // cursor in row 24.
  EXPECT_EQ(common::CursorRow(), 24) << "a pending move on the bottom row stays there";
}

TEST_F(ScreenConsoleTest, CursorOnTheLastRowAtStartScrollsFirst) {
  Start(25, 1);
  // A row takes 160 bytes, a character and an attribute for each of 80 columns, so offset 23 * 160
  // is the first character of row 24. The scroll must carry it up to row 23.
  platform::VideoMemory(0xB800)[23 * 160] = 'P';  // a prompt on row 24
  common::Print("Hello");
  EXPECT_EQ(Row(23), "P");
  EXPECT_EQ(Row(24), "Hello");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(common::CursorRow(), 24);
}

TEST_F(ScreenConsoleTest, ControlBytesActInsteadOfShowing) {
  Start(10, 1);
  common::Print("a\tb");
  EXPECT_EQ(Row(10), "a       b");
  // The literals are split because a hex escape takes in every hex digit after it: "\x1dc" would
  // be read as one escape. The "b" stands in column 9 and the cursor in 10, so two steps left put
  // the "c" in column 8.
  common::Print(
      "\x1d\x1d"
      "c");  // left twice, then over the tab's gap
  EXPECT_EQ(Row(10), "a      cb");
  // From row 10, column 9, one step up puts the "u" in row 9. Two steps down from column 10 put
  // the "d" in row 11, and one step right skips column 11 before the "r".
  common::Print(
      "\x1e"
      "u\x1f\x1f"
      "d\x1c"
      "r");
  EXPECT_EQ(Row(9), std::string(8, ' ') + "u");
  EXPECT_EQ(Row(11), std::string(9, ' ') + "d r");
  // CR and LF each end the line by themselves, so "y" and "z" get rows of their own; 07h leaves
  // nothing on the screen.
  common::Print("x\ry\nz\x07");
  EXPECT_EQ(Row(11), std::string(9, ' ') + "d rx");
  EXPECT_EQ(Row(12), "y");
  EXPECT_EQ(Row(13), "z");
  common::Print(
      "\x0b"
      "T");
  EXPECT_EQ(Row(1), "T");
  common::Print(
      "\x0c"
      "C");
  EXPECT_EQ(Row(1), "C");
  EXPECT_EQ(Row(10), "");
  common::Print("\x01\xfe\x1a");  // shown as glyphs
  EXPECT_EQ(Row(1), "C\x01\xfe\x1a");
}

// Tab stops lie at columns 9, 17 and so on to 73. The next would be 81, past the edge, so the "X"
// goes to the following row.
TEST_F(ScreenConsoleTest, TabPastTheLastStopWaitsInTheLastColumn) {
  Start(1, 75);
  common::Print("\tX");
  EXPECT_EQ(Row(2), "X");
}

class RedirectedConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cursor starts in row 25, the 24 here counting from 0, so a test can tell that printing
    // leaves it there.
    platform::ResetScreen(80, 25, 24, 0, platform::ProfileFor(platform::Adapter::kVga));
    platform::UseTestConsole(true, true, &out_);
    common::StartConsole(common::ReportOutputFailure);
  }
  void TearDown() override { platform::UseTestConsole(true, true, nullptr); }
  std::string out_;
};

TEST_F(RedirectedConsoleTest, WritesBytesWithCrAndLfEachAsCrLf) {
  common::PrintLine("one");
  common::Print("a\rb\nc\r\nd\xfe\t");
  common::PrintLine();
  // A CR LF pair inside a text counts as two line ends, which gives the empty line after "c".
  // Other control bytes, such as the tab, pass through unchanged.
  EXPECT_EQ(out_, "one\r\na\r\nb\r\nc\r\n\r\nd\xfe\t\r\n");
  EXPECT_EQ(common::CursorRow(), 25) << "redirected output leaves the cursor row alone";
  EXPECT_EQ(ScreenChar(23, 0), ' ') << "and the screen";
}

TEST_F(RedirectedConsoleTest, StreamColumnDecidesFreshLines) {
  // Printed one byte at a time, the 81st no longer fits the 80 columns counted for the stream, so
  // a line end goes out before it.
  for (int i = 0; i < 81; ++i) common::Print("\xfe");
  EXPECT_EQ(out_, std::string(80, '\xfe') + "\r\n\xfe");
  out_.clear();
  common::PrintLine();
  common::Print(std::string(59, 'a'));
  common::Print(std::string(30, 'b'));
  EXPECT_EQ(out_, "\r\n" + std::string(59, 'a') + "\r\n" + std::string(30, 'b'));
  out_.clear();
  common::PrintLine();
  common::Print("\t\t\t\t\t\t\t");      // seven tabs: column 56
  common::Print(std::string(24, 'c'));  // exactly the 24 columns left
  EXPECT_EQ(out_, "\r\n\t\t\t\t\t\t\t" + std::string(24, 'c'));
  // The row is now exactly full, so even two characters need a fresh line.
  common::Print("dd");
  EXPECT_EQ(out_.substr(out_.size() - 4), "\r\ndd");
}

}  // namespace

#ifndef _WIN32

// The console's text on a real pipe as standard output.
namespace {

// Standard output is a real pipe here, read as a pipe reader would while
// the run goes on. Failures are checked once it is standard output again.
TEST(PipedConsoleTest, TextGoesOutAtTheDeadlineAndWhenFlushed) {
  int pipeEnds[2];
  // Without O_NONBLOCK, reading the empty pipe would wait forever, as this process holds the
  // writing end too; with it the read fails and readPipe returns what it has.
  ASSERT_EQ(pipe2(pipeEnds, O_NONBLOCK), 0);
  const int savedStdout = dup(1);
  dup2(pipeEnds[1], 1);
  platform::ResetScreen(80, 25, 24, 0, platform::ProfileFor(platform::Adapter::kVga));
  // No capture string is given, so the text goes to the real standard output, which is the pipe by
  // now.
  platform::UseTestConsole(true, true, nullptr);
  common::StartConsole(common::ReportOutputFailure);
  auto readPipe = [&] {
    std::string got;
    char bytes[256];
    for (ssize_t n; (n = read(pipeEnds[0], bytes, sizeof bytes)) > 0;)
      got.append(bytes, static_cast<size_t>(n));
    return got;
  };
  common::Print("a");
  // Taken after the print, so the wait below is never shorter than the text's true age requires.
  const int64_t printed = platform::SteadyMicroseconds();
  const std::string fresh = readPipe();
  // Until the text just printed is as old as the pacing lets any wait.
  while (platform::SteadyMicroseconds() <= printed + platform::kDrawIntervalUs)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  common::Print("b");
  const std::string late = readPipe();
  common::Print("c");
  // The "c" has not waited the interval, so it is the flush that sends it out.
  common::FlushConsole();
  const std::string flushed = readPipe();
  dup2(savedStdout, 1);
  close(savedStdout);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  platform::UseTestConsole(true, true, nullptr);
  EXPECT_EQ(fresh, "") << "text just printed waits, no write per print";
  EXPECT_EQ(late, "ab") << "once the oldest has waited the interval, all of it goes";
  EXPECT_EQ(flushed, "c");
}

}  // namespace

#endif  // _WIN32
