// The programs in a real pseudo-terminal: what a person sees, and the state
// the terminal is left in.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/emulated_programs.h"
#include "tests/support/posix/terminal_pane.h"
#include "tests/support/programs.h"

namespace {

const std::string kSegmitCommand = ShellQuote(kSegmit.path);
// Prints the terminal's echo and canonical-input flags, one a line.
const std::string kShowMode =
    "stty -a | tr ' ' '\\n' | grep -x -e echo -e -echo -e icanon -e -icanon";

// "[row;columnR", the body of a cursor position reply.
bool HasPositionReply(const std::string& text) {
  for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
    size_t i = at + 1;
    auto digits = [&] {
      size_t first = i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      return i > first;
    };
    if (digits() && i < text.size() && text[i++] == ';' && digits() && i < text.size() &&
        text[i] == 'R')
      return true;
  }
  return false;
}

class TerminalEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOL("tmux", "tmux"); }

  // Nothing of a sequence, ours or the terminal's reply, shows as text.
  static void ExpectNoSequenceText(const PaneCapture& screen) {
    EXPECT_EQ(screen.Text().find('\x1b'), std::string::npos) << screen.Text();
    EXPECT_FALSE(HasPositionReply(screen.Text())) << "a cursor position reply was echoed:\n"
                                                  << screen.Text();
  }

  ScratchDir dir_;
};

TEST_F(TerminalEndToEndTest, UsageScreenShowsWhereTheCursorWasAndTheTerminalIsLeftClean) {
  SKIP_WHERE_EMULATED(kNoSessionUnderEmulator);
  TmuxSession pane(80, 25, dir_.path(),
                   "printf 'before\\n'; " + kSegmitCommand + "; printf 'after\\n'; " + kShowMode);
  ASSERT_TRUE(pane.WaitForEnd());
  PaneCapture screen = pane.Capture();
  SCOPED_TRACE(screen.Text());

  // The usage screen starts on the row the shell left the cursor on.
  EXPECT_EQ(screen.rows[0], "before");
  EXPECT_EQ(screen.rows[1], "");
  EXPECT_EQ(screen.rows[2], "Segmit text file splitter, v1.30");
  EXPECT_EQ(screen.rows[6], "Usage:  SEGMIT textfile.ext parts");
  EXPECT_EQ(screen.rows[15], "Existing output files will not be overwritten");
  EXPECT_EQ(screen.styledRows[6], screen.rows[6]) << "console text is in default colours";
  // Text printed afterwards starts in column 1 below the usage, in default
  // colours, with echo and line input back on.
  EXPECT_EQ(screen.rows[17], "after");
  EXPECT_EQ(screen.styledRows[17], "after");
  EXPECT_EQ(screen.rows[18], "icanon");
  EXPECT_EQ(screen.rows[19], "echo");
  EXPECT_EQ(screen.rows[24], "");
  ExpectNoSequenceText(screen);
  ExpectLeftClean(screen);
}

TEST_F(TerminalEndToEndTest, BottomRowStaysUnusedWhenTheProgramStartsOnIt) {
  // Eleven lines fill rows 1 to 11 of a 12-row pane; the cursor is left on the last row.
  TmuxSession pane(60, 12, dir_.path(),
                   "i=1; while [ $i -le 11 ]; do echo \"pre $i\"; i=$((i+1)); done; "
                   "printf 'last row'; " +
                       kSegmitCommand + "; printf 'after'");
  ASSERT_TRUE(pane.WaitForEnd());
  PaneCapture screen = pane.Capture();
  SCOPED_TRACE(screen.Text());

  // The window of rows 1 to 11 scrolled; the shell's line on the bottom row stayed.
  EXPECT_EQ(screen.rows[11], "last row");
  EXPECT_EQ(screen.rows[7], "Output files will be named textfile.001, textfile.002, etc.");
  EXPECT_EQ(screen.rows[8], "Existing output files will not be overwritten");
  EXPECT_EQ(screen.rows[9], "");
  EXPECT_EQ(screen.rows[10], "after");
  EXPECT_EQ(screen.FindRow("pre "), -1) << "the old lines scrolled away with the window";
  ExpectLeftClean(screen);
}

TEST_F(TerminalEndToEndTest, HighBytesOfANameShowAsCodePage437Glyphs) {
  // B0h, FEh and 7Fh in the name: shade, small square and house.
  TmuxSession pane(80, 25, dir_.path(), kSegmitCommand + " \"$(printf 'x\\260\\376\\177')\"");
  ASSERT_TRUE(pane.WaitForEnd());
  PaneCapture screen = pane.Capture();
  SCOPED_TRACE(screen.Text());
  int row = screen.FindRow("X\u2591\u25A0\u2302 not found!");
  ASSERT_NE(row, -1);
  EXPECT_EQ(screen.styledRows[row], screen.rows[row]);
  ExpectNoSequenceText(screen);
}

// The report's line for standard error stands below it while it waits for
// the key, wrapped at the width, and is not written again after the key.
void ExpectReasonBelowReport(const PaneCapture& screen, int error) {
  EXPECT_EQ(screen.rows[error + 1] + screen.rows[error + 2],
            "segmit: bad file name *.TXT: a wildcard where one file is meant (error 64 at "
            "0010:0001)");
  EXPECT_EQ(screen.rows[error + 3], "");
  EXPECT_EQ(screen.rows[error + 4], "Hit any key to return to system");
}

TEST_F(TerminalEndToEndTest, FatalReportShowsItsReasonAndTakesAnyKeyWithoutEchoingIt) {
  // A wildcard passes the exists test but cannot be opened: the report waits
  // for a key. Ctrl-C is a key there, and the rest of an arrow key's bytes go
  // with it.
  dir_.Write("A.TXT", "a\r\n");
  for (const char* key : {"q", "C-c", "Up"}) {
    SCOPED_TRACE(key);
    TmuxSession pane(80, 25, dir_.path(),
                     kSegmitCommand + " '*.TXT'; printf 'after %s\\n' $?; " + kShowMode);
    ASSERT_TRUE(pane.WaitForText("Hit any key to return to system"));
    ASSERT_TRUE(pane.WaitForKeyWait());
    {
      PaneCapture waiting = pane.Capture();
      SCOPED_TRACE(waiting.Text());
      int error = waiting.FindRow("Error 64 occurred in module SEGMIT   at address ");
      ASSERT_NE(error, -1);
      ExpectReasonBelowReport(waiting, error);
    }
    pane.SendKeys({key});
    ASSERT_TRUE(pane.WaitForEnd());
    PaneCapture screen = pane.Capture();
    SCOPED_TRACE(screen.Text());
    int error = screen.FindRow("Error 64 occurred in module SEGMIT   at address ");
    ASSERT_NE(error, -1);
    ExpectReasonBelowReport(screen, error);
    EXPECT_EQ(screen.rows[error + 5], "after 255") << "no echo of the key, the reason once";
    EXPECT_EQ(screen.rows[error + 6], "icanon");
    EXPECT_EQ(screen.rows[error + 7], "echo");
    ExpectNoSequenceText(screen);
    ExpectLeftClean(screen);
  }
}

// Input from a file, as in a script: no one need be at the keyboard, so
// the report ends the run at once instead of holding it for a key.
TEST_F(TerminalEndToEndTest, FatalReportWithInputFromAFileWaitsForNoKey) {
  dir_.Write("A.TXT", "a\r\n");
  TmuxSession pane(80, 25, dir_.path(),
                   kSegmitCommand + " '*.TXT' < A.TXT; printf 'after %s\\n' $?");
  ASSERT_TRUE(pane.WaitForEnd()) << pane.Capture().Text();
  PaneCapture screen = pane.Capture();
  SCOPED_TRACE(screen.Text());
  EXPECT_NE(screen.FindRow("Error 64 occurred in module SEGMIT   at address "), -1);
  EXPECT_EQ(screen.FindRow("Hit any key"), -1);
  EXPECT_NE(screen.FindRow("after 255"), -1);
}

TEST_F(TerminalEndToEndTest, RedirectedOutputNeverReachesTheTerminal) {
  TmuxSession pane(80, 25, dir_.path(),
                   "printf 'before\\n'; " + kSegmitCommand + " > out.txt; printf 'after\\n'");
  ASSERT_TRUE(pane.WaitForEnd());
  PaneCapture screen = pane.Capture();
  EXPECT_EQ(screen.rows[0], "before");
  EXPECT_EQ(screen.rows[1], "after") << screen.Text();
  std::string out = dir_.Read("out.txt");
  EXPECT_NE(out.find("Usage:  SEGMIT textfile.ext parts\r\n"), std::string::npos);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no terminal sequence goes into a file";
}

}  // namespace
