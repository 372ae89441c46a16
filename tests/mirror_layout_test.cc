// Where the shared mirror puts the run's rows on a terminal that changed
// under them, through a fake terminal cued with sizes, cursor answers and
// returns: in place, below what the shell wrote, around the cursor after a
// resize, with room made above the bottom row, from the run's first row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mirror.h"
#include "platform/screen.h"
#include "tests/support/fake_terminal.h"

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
  void (*cue)(FakeTerminal&);  // what happens before the next draw
  Rows shows;                  // the terminal after that draw
  bool drawn;
  bool afresh;      // the rows drawn afresh, not as a change
  int scrollLines;  // of the whole terminal first, to make room
};

// The shell's lines after a stop, the cursor at the start of the next row.
void ShellAfterStop(FakeTerminal& terminal, int row) {
  terminal.ShellWrites(row, "[1]+ Stopped");
  terminal.ShellWrites(row + 1, "$ fg");
  terminal.ShellWrites(row + 2, "");
}

TEST(MirrorLayout, RunsRowsAfterTheTerminalChanged) {
  // Each run starts on row 3 of 30 x 10 under the shell's command line, and
  // has drawn its two rows there.
  const Rows started = With(Blank(kRows), 2, {"$ segmit", "copying", "line 7^"});
  const ChangeCase cases[] = {
      {"back from a stop, the cursor where the run left it: redrawn in place",
       [](FakeTerminal& t) { t.Return(); }, started, true, true, 0},
      {"back after the shell wrote: laid out below its lines",
       [](FakeTerminal& t) {
         ShellAfterStop(t, 5);
         t.Return();
       },
       With(started, 4, {"line 7", "[1]+ Stopped", "$ fg", "copying", "line 7^"}), true, true, 0},
      {"the shell's cursor left inside a line: laid out from the row below",
       [](FakeTerminal& t) {
         t.ShellWrites(5, "$ fg");
         t.Return();
       },
       With(started, 4, {"line 7", "$ fg", "copying", "line 7^"}), true, true, 0},
      {"the shell wrote down to the bottom: the terminal scrolls, the bottom row stays free",
       [](FakeTerminal& t) {
         ShellAfterStop(t, 7);
         t.Return();
       },
       With(Blank(kRows), 0,
            {"$ segmit", "copying", "line 7", "", "", "[1]+ Stopped", "$ fg", "copying", "line 7^",
             ""}),
       true, true, 2},
      {"resized while stopped, then back after the shell wrote: laid out below its lines",
       [](FakeTerminal& t) {
         t.Resize(20, kRows, 4, 6);
         ShellAfterStop(t, 5);
         t.Return();
       },
       With(Blank(kRows), 5, {"[1]+ Stopped", "$ fg", "copying", "line 7^"}), true, true, 0},
      {"the cursor not answered: laid out from the row the run's cursor was on",
       [](FakeTerminal& t) {
         t.SetCursorKnown(false);
         t.Return();
       },
       With(started, 4, {"copying", "line 7^"}), true, true, 0},
      {"held in the background, then in front after the shell wrote: laid out below it",
       [](FakeTerminal& t) {
         t.SetAccess(DrawAccess::kHold);
         Put(4, "line 8");
         platform::MirrorScreen(true);
         ShellAfterStop(t, 5);
         t.SetAccess(DrawAccess::kDraw);
       },
       With(started, 4, {"line 7", "[1]+ Stopped", "$ fg", "copying", "line 8^"}), true, true, 0},
      {"laid-out rows that would reach the bottom row scroll the terminal",
       [](FakeTerminal& t) {
         ShellAfterStop(t, 5);
         t.Return();
         platform::MirrorScreen(true);
         Put(5, "line 8");
         platform::SetCursor(5, 6);
       },
       With(Blank(kRows), 1,
            {"$ segmit", "copying", "line 7", "[1]+ Stopped", "$ fg", "copying", "line 7",
             "line 8^"}),
       true, false, 1},
      {"laid-out rows gain a row above when the run's cursor goes above its first row",
       [](FakeTerminal& t) {
         ShellAfterStop(t, 5);
         t.Return();
         platform::MirrorScreen(true);
         Put(2, "status");
         platform::SetCursor(2, 6);
         platform::SetCursor(4, 6);
       },
       With(started, 4, {"line 7", "[1]+ Stopped", "status", "copying", "line 7^"}), true, false,
       0},
      {"narrower: wrapped at the new width, around the cursor the terminal kept",
       [](FakeTerminal& t) { t.Resize(4, kRows, 7, 2); },
       With(Blank(kRows), 4, {"copy", "ing", "line", " 7^"}), true, true, 0},
      {"back from a stop into cells narrowed before the size was told: laid out at their width",
       [](FakeTerminal& t) {
         t.ResizeUntold(4, kRows, 7, 2);
         t.Return();
       },
       With(Blank(kRows), 4, {"copy", "ing", "line", " 7^"}), true, true, 0},
      {"narrower with the cursor on the bottom row: scrolled to keep that row free",
       [](FakeTerminal& t) { t.Resize(4, kRows, 9, 2); },
       With(Blank(kRows), 5, {"copy", "ing", "line", " 7^"}), true, true, 1},
      {"lower than the host draws on: the run's changes are not drawn",
       [](FakeTerminal& t) {
         t.Resize(kColumns, 1, 0, 6);
         platform::MirrorScreen(true);  // the rows land above its one row
         Put(4, "line 8");
       },
       Rows{"      ^"}, false, false, 0},
      {"the window scrolled by the run carries its first row up",
       [](FakeTerminal& t) {
         platform::ScrollUp(0, kRows - 1, 0x07);
         platform::ScrollUp(0, kRows - 1, 0x07);
         Put(4, "line 9");
         platform::MirrorScreen(true);
         t.ShellWrites(7, "$ fg");
         t.ShellWrites(8, "");
         t.Return();
       },
       With(Blank(kRows), 1, {"line 9", "", "", "$ fg", "copying", "line 7", "", "line 9^"}), true,
       true, 3},
      {"the cursor taken above the run's first row moves the first row up",
       [](FakeTerminal& t) {
         Put(1, "status");
         platform::SetCursor(1, 6);
         platform::SetCursor(4, 6);
         t.ShellWrites(6, "$ fg");
         t.ShellWrites(7, "");
         t.Return();
       },
       With(Blank(kRows), 0,
            {"$ segmit", "copying", "line 7", "", "$ fg", "status", "", "copying", "line 7^", ""}),
       true, true, 2},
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
    ASSERT_EQ(terminal.draws().size(), drawsBefore + (c.drawn ? 1 : 0));
    if (c.drawn) {
      EXPECT_EQ(terminal.draws().back().afresh, c.afresh);
      EXPECT_EQ(terminal.draws().back().scrollLines, c.scrollLines);
    }
    platform::CloseMirror();
  }
}

TEST(MirrorLayout, TheEndOfAResizedRunFollowsCellsResizedBeforeTheSizeWasTold) {
  FakeTerminal terminal(kColumns, kRows, 3, 0);
  StartRun(terminal);
  terminal.Resize(4, kRows, 4, 2);
  platform::MirrorScreen(true);
  // Wider again just before the end: the cells have it, the size not yet.
  terminal.ResizeUntold(kColumns, kRows, 4, 6);
  platform::CloseMirror();
  EXPECT_EQ(terminal.Rows(), With(Blank(kRows), 3, {"copying", "line 7^"}));
}

// The rows from the first that shows something to the cursor's: the run's
// rows and the cursor below them, wherever they stand.
Rows RunRows(const Rows& shown) {
  size_t from = 0, to = shown.size();
  while (from < to && shown[from].empty()) ++from;
  while (to > from && shown[to - 1].find('^') == std::string::npos) --to;
  return Rows(shown.begin() + static_cast<std::ptrdiff_t>(from),
              shown.begin() + static_cast<std::ptrdiff_t>(to));
}

// A run of three rows, its counter drawn `lines` times, then "done" and the
// cursor below; `between(step)` runs before each draw and before the end.
template <typename Between>
Rows RunWith(FakeTerminal& terminal, int lines, Between between) {
  int columns = 0, rows = 0, row = 0, column = 0;
  EXPECT_EQ(platform::OpenMirror(terminal, true, columns, rows, row, column),
            platform::TerminalKind::kLive);
  platform::ResetScreen(columns, rows, row, column, platform::ProfileFor(platform::Adapter::kVga));
  Put(row, "copying");
  for (int line = 1; line <= lines; ++line) {
    Put(row + 1, "line " + std::to_string(line));
    platform::SetCursor(row + 1, 5);
    between(line);
    platform::MirrorScreen(true);
  }
  Put(row + 2, "done");
  platform::SetCursor(row + 3, 0);
  between(lines + 1);
  platform::CloseMirror();
  return RunRows(terminal.Rows());
}

// A still run on a terminal too small for the live display writes its
// lines as text, wrapped at the width: the screen shows as many of them as
// it holds, down to the cursor's row, and the rest are the last rows of
// the terminal's history.
void ExpectPlainEnd(const FakeTerminal& terminal, int columns, int rows) {
  Rows lines;
  for (const std::string line : {"copying", "line 12", "done"})
    for (size_t at = 0; at < line.size(); at += static_cast<size_t>(columns))
      lines.push_back(line.substr(at, static_cast<size_t>(columns)));
  lines.push_back("^");
  Rows shown = terminal.Rows();
  while (!shown.empty() && shown.back().find('^') == std::string::npos) shown.pop_back();
  EXPECT_GE(shown.size(), std::min(lines.size(), static_cast<size_t>(rows)));
  Rows seen = terminal.History();
  seen.insert(seen.end(), shown.begin(), shown.end());
  ASSERT_GE(seen.size(), lines.size());
  EXPECT_EQ(Rows(seen.end() - static_cast<std::ptrdiff_t>(lines.size()), seen.end()), lines);
}

TEST(MirrorLayout, AnyResizesEndAsAStillRunAtTheLastSize) {
  const int widths[] = {4, 8, 16, 24, 30, 50};
  const int heights[] = {1, 2, 3, 5, 8, 12};
  constexpr int kLines = 12;
  std::mt19937 random(34);
  for (int trial = 0; trial < 300; ++trial) {
    // Each trial: a start size, then at random steps a resize, a return from
    // a stop or a spell in the background; the last size one that a run
    // starts live on.
    FakeTerminal terminal(30, 12, static_cast<int>(random() % 6), 0);
    std::vector<std::string> cues;
    int lastColumns = 30, lastRows = 12;
    bool held = false;
    auto between = [&](int step) {
      const int cue = static_cast<int>(random() % 6);
      if (held) {
        terminal.SetAccess(DrawAccess::kDraw);
        held = false;
      }
      if (step == kLines + 1 || cue <= 2) {
        const bool live = step == kLines + 1 ? random() % 3 != 0 : random() % 2 == 0;
        lastColumns = live ? 24 + static_cast<int>(random() % 3) * 13 : widths[random() % 6];
        lastRows = live ? 5 + static_cast<int>(random() % 3) * 4 : heights[random() % 6];
        // The last size may be too small for the live display, though not
        // too low to draw on.
        if (step == kLines + 1 && !live) lastRows = std::max(lastRows, 2);
        terminal.ResizeKeepingCursor(lastColumns, lastRows);
        cues.push_back(std::to_string(step) + ": " + std::to_string(lastColumns) + "x" +
                       std::to_string(lastRows));
      } else if (cue == 3) {
        terminal.Return();
        cues.push_back(std::to_string(step) + ": return");
      } else if (cue == 4) {
        terminal.SetAccess(DrawAccess::kHold);
        held = true;
        cues.push_back(std::to_string(step) + ": held");
      }
    };
    const Rows resized = RunWith(terminal, kLines, between);
    std::string told;
    for (const std::string& cue : cues) told += cue + "; ";
    SCOPED_TRACE(told);
    if (lastColumns < platform::kLeastLiveColumns || lastRows < platform::kLeastLiveRows) {
      ExpectPlainEnd(terminal, lastColumns, lastRows);
      continue;
    }
    FakeTerminal still(lastColumns, lastRows, 0, 0);
    const Rows expected = RunWith(still, kLines, [](int) {});
    ASSERT_EQ(expected, (Rows{"copying", "line 12", "done", "^"}));
    ASSERT_EQ(resized, expected);
  }
}

}  // namespace
