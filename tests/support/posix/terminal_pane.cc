/*
 * Runs a script in a tmux pane and checks that it leaves the terminal as it found it. Run must
 * come first: its script saves the terminal modes before and after, and its capture is what the
 * checks read.
 */
#include "tests/support/posix/terminal_pane.h"

void PrintTo(const PaneSize& size, std::ostream* out) {
  *out << size.columns << " x " << size.rows;
}

std::string SizeName(const PaneSize& size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

void ExpectLeftClean(const PaneCapture& screen) {
  EXPECT_TRUE(screen.cursorVisible);
  EXPECT_FALSE(screen.alternateScreen);
  EXPECT_EQ(screen.scrollTop, 0);
  // Rows count from 0, so a screen of 24 has its scroll region end at 23.
  EXPECT_EQ(screen.scrollBottom, static_cast<int>(screen.rows.size()) - 1);
  EXPECT_EQ(screen.styledRows, screen.rows) << "no colours are left behind";
  EXPECT_EQ(screen.Text().find('\x1b'), std::string::npos);
}

PaneCapture TerminalPaneTest::Run(const PaneSize& size, const std::string& script, Act act,
                                  int historyLines) {
  // The status is kept before the second stty can overwrite it, then made the shell's last one.
  TmuxSession pane(size.columns, size.rows, dir_.path(),
                   "export SEGMIT=" + ShellQuote(SEGMIT_PATH) + " LOWFOLD=" +
                       ShellQuote(LOWFOLD_PATH) + "; stty -g > mode.before; printf 'before\\n'; " +
                       script + "; status=$?; stty -g > mode.after; (exit $status)",
                   historyLines);
  if (act != nullptr) act(pane, dir_);
  EXPECT_TRUE(pane.WaitForEnd(60000));
  exitStatus_ = pane.exitStatus();
  return pane.Capture();
}

void TerminalPaneTest::ExpectLeftAsFound(const PaneCapture& screen) {
  ExpectLeftClean(screen);
  EXPECT_EQ(dir_.Read("mode.after"), dir_.Read("mode.before"));
}
