// What the terminal tests share: the pane sizes they run in, the state a
// well-behaved terminal program leaves, and a fixture that runs a script in
// a fresh pane and folder with the terminal mode kept before and after.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/posix/tmux_session.h"
#include "tests/support/required_tool.h"
#include "tests/support/run_program.h"

struct PaneSize {
  int columns;
  int rows;
};

void PrintTo(const PaneSize& size, std::ostream* out);
// "80x25": a size as a part of a test's name.
std::string SizeName(const PaneSize& size);

// Left clean: cursor shown, the main screen, whole-screen scrolling, no
// colours left behind and nothing of a sequence shown as text.
void ExpectLeftClean(const PaneCapture& screen);

// What the user does while the script runs, in the pane and in the folder.
using Act = void (*)(TmuxSession& pane, const ScratchDir& dir);

class TerminalPaneTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOL("tmux", "tmux"); }

  // Runs `script`, a line of sh in which SEGMIT and LOWFOLD name the
  // programs, after a line "before", in a pane of `size` and the folder
  // dir_, the terminal mode before and after going to files; `act` runs
  // meanwhile. The script's exit status is then exitStatus_. The pane keeps
  // `historyLines` lines of history.
  PaneCapture Run(const PaneSize& size, const std::string& script, Act act = nullptr,
                  int historyLines = 0);

  // Left clean, and the terminal mode (echo, line input, signal keys)
  // exactly as before the run.
  void ExpectLeftAsFound(const PaneCapture& screen);

  FileSizeCap cap_;
  ScratchDir dir_;
  int exitStatus_ = -1;
};
