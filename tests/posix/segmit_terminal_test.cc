// segmit in a real pseudo-terminal: the status display drawn beside the
// console text, as a person sees it once the split is done.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/emulated_programs.h"
#include "tests/support/posix/terminal_pane.h"
#include "tests/support/test_files.h"

namespace {

TEST(SegmitTerminal, ShowsTheFinalStatusBelowTheTextBefore) {
  SKIP_WHERE_EMULATED(kNoSessionUnderEmulator);
  REQUIRE_TOOL("tmux", "tmux");
  ScratchDir dir;
  dir.Write("FILE.TXT", NumberedLines(100));
  TmuxSession pane(80, 25, dir.path(),
                   "printf 'before\\n'; " + ShellQuote(SEGMIT_PATH) + " file.txt 3");
  ASSERT_TRUE(pane.WaitForEnd());
  EXPECT_EQ(pane.exitStatus(), 0);
  PaneCapture screen = pane.Capture();
  SCOPED_TRACE(screen.Text());
  ASSERT_EQ(screen.rows.size(), 25u);
  EXPECT_EQ(screen.rows[0], "before");
  EXPECT_EQ(screen.rows[1], "Counting lines in FILE.TXT - please stand by . . .");
  EXPECT_EQ(screen.rows[2], "Current line - 100   of FILE.TXT, with 100 total");
  EXPECT_EQ(screen.rows[3], "Output file  - FILE.003");
  EXPECT_EQ(screen.rows[4], "Finished!");
  for (int row = 5; row < 25; ++row) EXPECT_EQ(screen.rows[row], "") << row;
  EXPECT_EQ(screen.cursorRow, 6);
  EXPECT_EQ(screen.cursorColumn, 0);
  ExpectLeftClean(screen);
}

TEST(SegmitTerminal, ScrollsAboveTheBottomRowOnAFullScreen) {
  REQUIRE_TOOL("tmux", "tmux");
  ScratchDir dir;
  dir.Write("FILE.TXT", NumberedLines(40));
  // Twenty lines leave the cursor on the bottom row of a 15-row pane.
  TmuxSession pane(60, 15, dir.path(),
                   "for i in $(seq 1 20); do echo \"fill $i\"; done; " + ShellQuote(SEGMIT_PATH) +
                       " file.txt 2");
  ASSERT_TRUE(pane.WaitForEnd());
  EXPECT_EQ(pane.exitStatus(), 0);
  PaneCapture screen = pane.Capture();
  SCOPED_TRACE(screen.Text());
  ASSERT_EQ(screen.rows.size(), 15u);
  // The text that was there moved up with the window, in one piece.
  EXPECT_EQ(screen.rows[0], "fill 13");
  EXPECT_EQ(screen.rows[7], "fill 20");
  EXPECT_EQ(screen.rows[8], "Counting lines in FILE.TXT - please stand by . . .");
  EXPECT_EQ(screen.rows[9], "Current line - 40    of FILE.TXT, with 40 total");
  EXPECT_EQ(screen.rows[10], "Output file  - FILE.002");
  EXPECT_EQ(screen.rows[11], "Finished!");
  EXPECT_EQ(screen.rows[12], "");
  EXPECT_EQ(screen.rows[13], "");
  EXPECT_EQ(screen.rows[14], "") << "the bottom row stays unused";
  EXPECT_EQ(screen.cursorRow, 13);
  ExpectLeftClean(screen);
}

}  // namespace
