// lowfold in a real pseudo-terminal: the progress marks as small squares,
// their wrap after 80 and the closing report, as a person sees them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/emulated_programs.h"
#include "tests/support/posix/terminal_pane.h"

namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(LowfoldTerminal, ShowsSquaresThatWrapAndTheReport) {
  SKIP_WHERE_EMULATED(kNoSessionUnderEmulator);
  REQUIRE_TOOL("tmux", "tmux");
  ScratchDir dir;
  // One mark more than the pane's 80 columns, so the last one has to land on a row of its own.
  dir.Write("long.doc", Repeat("\xC9\xCD\xBB box\r\n", 2025));  // 81 marks
  TmuxSession pane(80, 25, dir.path(), ShellQuote(LOWFOLD_PATH) + " long.doc");
  ASSERT_TRUE(pane.WaitForEnd());
  EXPECT_EQ(pane.exitStatus(), 0);
  PaneCapture screen = pane.Capture();
  SCOPED_TRACE(screen.Text());

  const std::string square = "\u25A0";
  // The checks below index rows up to 8, so a shorter screen must stop the test here.
  ASSERT_GE(screen.rows.size(), 9u);
  EXPECT_EQ(screen.rows[0], "");
  EXPECT_EQ(screen.rows[1], "Working - Please stand by . . .");
  EXPECT_EQ(screen.rows[2], Repeat(square, 80));
  EXPECT_EQ(screen.rows[3], square);
  EXPECT_EQ(screen.rows[4], "");
  EXPECT_EQ(screen.rows[5], "Finished - LONG.DOC has been copied to");
  EXPECT_EQ(screen.rows[6], "           LONG.TXT with all high-order ASCII");
  EXPECT_EQ(screen.rows[7], "           characters replaced by printable low-order characters.");
  EXPECT_EQ(screen.rows[8], "");
  // Rows count from 0: the cursor stands at the start of the row under the blank row 8, so the
  // report ended its last line.
  EXPECT_EQ(screen.cursorRow, 9);
  EXPECT_EQ(screen.cursorColumn, 0);
  ExpectLeftClean(screen);
  // Each box byte becomes one character (C9 to +, CD to =, BB to +) and the rest stays, so a line
  // keeps its 9 bytes.
  EXPECT_EQ(dir.Read("LONG.TXT"), Repeat("+=+ box\r\n", 2025));
}

}  // namespace
