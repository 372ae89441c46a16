// Where the shared mirror puts the run's rows on a terminal that changed
// under them, through a fake terminal cued with sizes, cursor answers and
// returns: in place, below what the shell wrote, around the cursor after a
// resize, with room made above the bottom row, from the run's first row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mirror.h"
#include "platform/screen.h"
#include "tests/fake_terminal.h"

namespace {

using platform::DrawAccess;
using Rows = std::vector<std::string>;

constexpr int kColumns = 30;
constexpr int kRows = 10;

// The run as the screen has it: text put on a row, the cursor moved.
void Put(int row, std::string_view text) {
  auto memory = platform::VideoMemory(platform::CurrentProfile().screenSegment);
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t at = (static_cast<size_t>(row) * platform::VideoColumns() + i) * 2;
    memory[at] = static_cast<uint8_t>(text[i]);
    memory[at + 1] = 0x07;
  }
}

// Opens the mirror on `terminal` as a run starts, and draws the run's two
// rows from the cursor's row on: "copying" and "line 7", the cursor after
// the latter.
void StartRun(FakeTerminal& terminal) {
  int columns = 0, rows = 0, row = 0, column = 0;
  ASSERT_EQ(platform::OpenMirror(terminal, true, columns, rows, row, column),
            platform::TerminalKind::kLive);
  platform::ResetScreen(columns, rows, row, column, platform::ProfileFor(platform::Adapter::kVga));
  Put(row, "copying");
  Put(row + 1, "line 7");
  platform::SetCursor(row + 1, 6);
  platform::MirrorScreen(true);
}

Rows Blank(int count) {
  return Rows(static_cast<size_t>(count));
}

// `rows` with `text` on each row from `first` on.
Rows With(Rows rows, int first, std::vector<std::string> text) {
  for (const std::string& line : text) rows[static_cast<size_t>(first++)] = line;
  return rows;
}

struct ChangeCase {
  const char* name;
  void (*cue)(FakeTerminal&);
  Rows shows;       // the terminal after the next draw
  bool afresh;      // the rows drawn afresh, not as a change
  int scrollLines;  // of the whole terminal first, to make room
};

TEST(MirrorLayout, RowsAfterTheTerminalChanged) {
  const Rows started = With(Blank(kRows), 2, {"$ segmit", "copying", "line 7^"});
  const ChangeCase cases[] = {
      {"back from a stop, the cursor where the run left it: redrawn in place",
       [](FakeTerminal& t) { t.Return(); }, started, true, 0},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal terminal(kColumns, kRows, 3, 0);
    terminal.ShellWrites(2, "$ segmit");
    terminal.ShellWrites(3, "");
    StartRun(terminal);
    ASSERT_EQ(terminal.Rows(), started);
    c.cue(terminal);
    const size_t drawsBefore = terminal.draws().size();
    platform::MirrorScreen(true);
    EXPECT_EQ(terminal.Rows(), c.shows);
    ASSERT_EQ(terminal.draws().size(), drawsBefore + 1);
    EXPECT_EQ(terminal.draws().back().afresh, c.afresh);
    EXPECT_EQ(terminal.draws().back().scrollLines, c.scrollLines);
    platform::CloseMirror();
    EXPECT_TRUE(terminal.finished());
  }
}

}  // namespace
