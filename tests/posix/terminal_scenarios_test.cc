// The programs as a Unix user meets them outside the plain case: a resize
// mid-run, job control, kill, dumb terminals, other locales, odd sizes,
// `script` logs and --help. Each scenario starts a pane, does what the user
// did, and compares the screen, the cursor and the terminal mode with what a
// well-behaved terminal program leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/emulated_programs.h"
#include "tests/support/posix/terminal_pane.h"
#include "tests/support/test_files.h"

namespace {

// 20,000,000 lines, each with a NUL byte so that every line takes the slow
// path of the copy: a run long enough to act on while it copies. Made once
// per test process, and only for the scenarios that split it.
const std::string& BigFile() {
  static ScratchDir dir;  // removed as the process ends
  static const std::string path = [] {
    std::string block;
    for (int i = 0; i < 10000; ++i) block += std::string("x\0\r\n", 4);
    std::ofstream out(dir.Join("BIG.TXT"), std::ios::binary);
    for (int i = 0; i < 2000; ++i) out << block;
    return dir.Join("BIG.TXT");
  }();
  return path;
}

enum class Forbid { kNothing, kEscapes, kHighBytes };

// A row pattern: literal text, where {N} stands for one or more digits and
// {*} for any text.
bool Matches(std::string_view text, std::string_view pattern) {
  if (pattern.starts_with("{*}")) {
    for (size_t skip = 0; skip <= text.size(); ++skip)
      if (Matches(text.substr(skip), pattern.substr(3))) return true;
    return false;
  }
  if (pattern.starts_with("{N}")) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    for (size_t take = digits; take >= 1; --take)
      if (Matches(text.substr(take), pattern.substr(3))) return true;
    return false;
  }
  if (pattern.empty()) return text.empty();
  return !text.empty() && text[0] == pattern[0] && Matches(text.substr(1), pattern.substr(1));
}

struct Scenario {
  const char* name;
  std::string script;               // sh; SEGMIT and LOWFOLD name the programs
  Act act;                          // nullptr: nothing
  std::vector<std::string> screen;  // a pattern per row from the top; the rest is blank
  int cursorRow;
  int cursorColumn;
  // A `script` log in the folder: what it must not hold, and a text it must.
  const char* log = nullptr;
  Forbid forbid = Forbid::kNothing;
  const char* text = nullptr;
  std::vector<PaneSize> sizes = {{80, 25}, {132, 43}};  // the panes it runs in
  std::vector<std::string> historyEnd = {};  // patterns for the last lines above the top row
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

// Polls `done` every 10 ms for up to 10 s; false when it never came true.
template <typename Condition>
bool WaitUntil(Condition done) {
  for (int waited = 0; waited < 10000; waited += 10) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The process's state as /proc tells it: 'T' once a stop has taken effect.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name = text.rfind(')');  // the command name may hold blanks
  return name == std::string::npos || name + 2 >= text.size() ? '?' : text[name + 2];
}

// The width the pane's terminal device has now: tmux sets it a moment after
// its resize command returns.
int TtyColumns(const std::string& tty) {
  int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  winsize ws{};
  int got = fd >= 0 && ioctl(fd, TIOCGWINSZ, &ws) == 0 ? ws.ws_col : -1;
  if (fd >= 0) close(fd);
  return got;
}

std::string StatusLineOf(const PaneCapture& screen) {
  const int row = screen.FindRow("Current line -");
  return row < 0 ? "" : screen.rows[static_cast<size_t>(row)];
}

// Waits until the run shows a count, then hands over its process id.
pid_t WhenCounting(TmuxSession& pane, const ScratchDir& dir) {
  EXPECT_TRUE(pane.WaitForText("Current line - 1"));
  return static_cast<pid_t>(std::stoi(dir.Read("pid")));
}

// Two resizes mid-run, each while the run is held still so that it cannot
// end first and sees the new size only on its return; after each, once the
// run has drawn again, the pane shows one status line.
void ResizeTwice(TmuxSession& pane, const ScratchDir& dir) {
  pid_t pid = WhenCounting(pane, dir);
  for (PaneSize size : {PaneSize{50, 15}, PaneSize{120, 40}}) {
    kill(pid, SIGSTOP);
    ASSERT_TRUE(WaitUntil([&] { return ProcessState(pid) == 'T'; }));
    pane.Resize(size.columns, size.rows);
    ASSERT_TRUE(WaitUntil([&] { return TtyColumns(pane.Tty()) == size.columns; }));
    // Two counts after the one shown at the stop: the first draw after
    // the return may still be on its way when the pane is read.
    std::string shown = StatusLineOf(pane.Capture());
    int draws = 0;
    kill(pid, SIGCONT);
    PaneCapture screen;
    ASSERT_TRUE(WaitUntil([&] {
      screen = pane.Capture();
      const std::string now = StatusLineOf(screen);
      if (now != shown) ++draws;
      shown = now;
      return screen.FindRow("Finished!") != -1 || draws >= 2;
    })) << screen.Text();
    int statusLines = 0;
    for (const std::string& row : screen.rows) statusLines += row.find("Current line -") == 0;
    if (screen.FindRow("Finished!") == -1) {
      EXPECT_EQ(statusLines, 1) << screen.Text();
    }
  }
}

// A window dragged narrower and back near the end of the run: the second
// size comes as soon as the terminal has the first, while tmux still holds
// the news of it back from the run, whose cells it has already reflowed.
void DragNearTheEnd(TmuxSession& pane, const ScratchDir&) {
  ASSERT_TRUE(pane.WaitForText("BIG.013"));
  pane.Resize(40, 25);
  ASSERT_TRUE(WaitUntil([&] { return TtyColumns(pane.Tty()) == 40; }));
  pane.Resize(80, 25);
}

// A window made lower and narrower while lowfold's marks fill it.
void ShrinkWhileItMarks(TmuxSession& pane, const ScratchDir&) {
  ASSERT_TRUE(pane.WaitForText("\u25a0"));
  ASSERT_EQ(pane.Capture().FindRow("Finished"), -1) << "the run ended before the resize";
  pane.Resize(50, 10);
}

// The window made smaller mid-run than the live display starts on: the
// run's rows no longer fit in it.
template <int kColumns, int kRows>
void ShrinkBelowTheLiveSize(TmuxSession& pane, const ScratchDir& dir) {
  WhenCounting(pane, dir);
  pane.Resize(kColumns, kRows);
}

// Keys typed as the window is resized reach the shell, though the resize
// has the run ask the terminal where its cursor is.
void TypeAsItIsResized(TmuxSession& pane, const ScratchDir&) {
  ASSERT_TRUE(pane.WaitForText("Current line - 1"));
  const std::string tty = pane.Tty();
  // The line ends with the last key, while the run still has the terminal:
  // an Enter typed once the run is over would be echoed.
  const std::vector<std::pair<int, std::vector<std::string>>> rounds = {
      {70, {"a"}}, {80, {"b"}}, {70, {"c", "Enter"}}};
  for (const auto& round : rounds) {
    const int columns = round.first;
    pane.ResizeAndType(columns, 25, round.second);
    ASSERT_TRUE(WaitUntil([&] { return TtyColumns(tty) == columns; }));
  }
}

void TypeWhileItRuns(TmuxSession& pane, const ScratchDir&) {
  ASSERT_TRUE(pane.WaitForEchoOff());
  pane.SendKeys({"a", "b", "c", "C-z"});
}

void Terminate(TmuxSession& pane, const ScratchDir& dir) {
  kill(WhenCounting(pane, dir), SIGTERM);
}

// Bytes the process has read so far, from any descriptor.
int64_t BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string field;
  int64_t bytes = -1;
  while (io >> field && field != "rchar:") {
  }
  io >> bytes;
  return bytes;
}

// Killed while lowfold reads the hole in HOLE.DOC: no mark yet, so the cursor
// stands at the start of the row below "Working". A read after the words
// are seen comes after the draw that showed them, so the end that draw set
// is the one the signal meets.
void TerminateInTheHole(TmuxSession& pane, const ScratchDir& dir) {
  ASSERT_TRUE(pane.WaitForText("Working - Please stand by . . ."));
  const pid_t pid = static_cast<pid_t>(std::stoi(dir.Read("pid")));
  const int64_t seen = BytesRead(pid);
  ASSERT_TRUE(WaitUntil([&] { return BytesRead(pid) > seen; }));
  kill(pid, SIGTERM);
}

void Suspend(TmuxSession& pane, const ScratchDir& dir) {
  kill(WhenCounting(pane, dir), SIGTSTP);
}

const char kCounting[] = "Counting lines in BIG.TXT - please stand by . . .";
const char kFinalCount[] = "Current line - 20000000 of BIG.TXT, with 20000000 total";
const char kAnyCount[] = "Current line - {N}{*}of BIG.TXT, with 20000000 total";
const char kSplitJob[] = "{*}big.txt 16";

// The tall pane's rows: 280 lines of the shell's, then the run's.
std::vector<std::string> TallScreen() {
  std::vector<std::string> rows = {"before"};
  for (int i = 0; i < 280; ++i) rows.push_back("fill " + std::to_string(i));
  for (const char* row : {"Counting lines in NOTES.TXT - please stand by . . .",
                          "Current line - 100   of NOTES.TXT, with 100 total",
                          "Output file  - NOTES.003", "Finished!"})
    rows.push_back(row);
  return rows;
}

const Scenario kScenarios[] = {
    {"ResizedMidRun",
     "$SEGMIT big.txt 16 <&0 & echo $! > pid; wait $!; echo \"status $?\"",
     ResizeTwice,
     {"before", kCounting, kFinalCount, "Output file  - BIG.016", "Finished!", "", "status 0"},
     7,
     0},
    {"DraggedNarrowerAndBackNearTheEnd",
     "$SEGMIT big.txt 16; echo \"status $?\"",
     DragNearTheEnd,
     {"before", kCounting, kFinalCount, "Output file  - BIG.016", "Finished!", "", "status 0"},
     7,
     0,
     nullptr,
     Forbid::kNothing,
     nullptr,
     {{80, 25}}},
    // The rows laid out at the new width end above the cursor: nothing of
    // the wider rows stays below them.
    {"LowfoldShrunkMidRun",
     "head -c 60000000 /dev/zero | tr '\\0' '\\r' > crs.log; $LOWFOLD crs.log; "
     "echo \"status $?\"",
     ShrinkWhileItMarks,
     {"{*}", "{*}", "", "Finished - CRS.LOG has been copied to",
      "           CRS.TXT with all high-order ASCII",
      "           characters replaced by printable low-or", "der characters.", "", "status 0"},
     9,
     0,
     nullptr,
     Forbid::kNothing,
     nullptr,
     {{80, 25}}},
    // The rows that no longer fit end in the history as they last read, the
    // bottom row the prompt's, as plain lines at that size would.
    {"ShrunkBelowTheLiveSizeMidRun",
     "$SEGMIT big.txt 16 <&0 & echo $! > pid; wait $!",
     ShrinkBelowTheLiveSize<20, 3>,
     {"Finished!"},
     2,
     0,
     nullptr,
     Forbid::kNothing,
     nullptr,
     {{80, 25}},
     {kCounting, kFinalCount, "Output file  - BIG.016"}},
    {"ShrunkBelowTheLiveHeightMidRun",
     "$SEGMIT big.txt 16 <&0 & echo $! > pid; wait $!",
     ShrinkBelowTheLiveSize<24, 4>,
     {"Output file  - BIG.016", "Finished!"},
     3,
     0,
     nullptr,
     Forbid::kNothing,
     nullptr,
     {{80, 25}},
     {kCounting, kFinalCount}},
    {"KeysTypedAsTheWindowIsResized",
     "$SEGMIT big.txt 16; read typed; echo \"read $typed\"",
     TypeAsItIsResized,
     {"before", kCounting, kFinalCount, "Output file  - BIG.016", "Finished!", "", "read abc"},
     7,
     0,
     nullptr,
     Forbid::kNothing,
     nullptr,
     {{80, 25}}},
    {"InTheBackgroundWhileTheShellWrites",
     "set -m; $SEGMIT big.txt 16 & echo typed; wait $!; echo \"status $?\"",
     nullptr,
     {"before", "typed", "", kCounting, kFinalCount, "Output file  - BIG.016", "Finished!", "",
      "status 0"},
     9,
     0},
    {"BroughtToTheForegroundMidRun",
     "set -m; $SEGMIT big.txt 16 & sleep 0.1; fg %1; echo \"status $?\"",
     TypeWhileItRuns,
     {"before", kSplitJob, kCounting, kFinalCount, "Output file  - BIG.016", "Finished!", "",
      "status 0"},
     8,
     0},
    // The run draws nothing in the background, so its first write is its
    // end: the shell waits until that write has stopped it.
    {"BroughtToTheForegroundWithTostop",
     "stty tostop; set -m; $SEGMIT notes.txt 3 & "
     "until [ \"$(cut -d' ' -f3 /proc/$!/stat)\" = T ]; do sleep 0.01; done; "
     "fg %1; status=$?; stty -tostop; echo \"status $status\"",
     nullptr,
     {"before", "{*}notes.txt 3", "Counting lines in NOTES.TXT - please stand by . . .",
      "Current line - 100   of NOTES.TXT, with 100 total", "Output file  - NOTES.003", "Finished!",
      "", "status 0"},
     8,
     0},
    {"Terminated",
     "$SEGMIT big.txt 16 <&0 & echo $! > pid; wait $!; echo \"status $?\"",
     Terminate,
     {"before", kCounting, kAnyCount, "Output file  - BIG.0{N}", "Terminated", "status 143"},
     6,
     0},
    // At the start of a row the cursor's own row is the one after the run.
    {"TerminatedAtTheStartOfARow",
     "sh -c 'echo $$ > pid; exec \"$0\" hole.doc' \"$LOWFOLD\"; echo \"status $?\"",
     TerminateInTheHole,
     {"before", "", "Working - Please stand by . . .", "Terminated", "status 143"},
     5,
     0,
     nullptr,
     Forbid::kNothing,
     nullptr,
     {{80, 25}}},
    {"SuspendedThenBroughtBack",
     "set -m; $SEGMIT big.txt 16 & echo $! > pid; fg %1; echo \"fg $?\"; fg %1; "
     "echo \"status $?\"",
     Suspend,
     {"before", kSplitJob, kCounting, kAnyCount, "Output file  - BIG.0{N}", "fg 148", kSplitJob,
      kCounting, kFinalCount, "Output file  - BIG.016", "Finished!", "", "status 0"},
     13,
     0},
    {"FatalReportInTheBackground",
     "set -m; $LOWFOLD long.doc & wait $!; echo \"status $?\"",
     nullptr,
     // A line end leaves the shell's line first; lowfold's own first line,
     // a blank one, stays. Standard error's line follows the run's rows.
     {"before", "", "", "Working - Please stand by . . .", "",
      "Error 05 occurred in module LOWFOLD  at address 0011:0001",
      "lowfold: error 05 (line over 32,767 bytes) at 0011:0001; LONG.TXT is incomplete",
      "status 255"},
     8,
     0},
    // What standard error tells of the rule behind the failure follows the
    // report's own line.
    {"FatalReportAndWhyInTheBackground",
     "set -m; $LOWFOLD unix.doc & wait $!; echo \"status $?\"",
     nullptr,
     {"before", "", "", "Working - Please stand by . . .", "",
      "Error 05 occurred in module LOWFOLD  at address 0011:0001",
      "lowfold: error 05 (line over 32,767 bytes) at 0011:0001; UNIX.TXT is incomplete",
      "lowfold: unix.doc's lines end in LF alone, which ends no DOS line{*}", "{*}",
      "{*}(or sed -i 's/\\r*$/\\r/' unix.doc)", "status 255"},
     11,
     0,
     nullptr,
     Forbid::kNothing,
     nullptr,
     {{80, 25}}},
    {"DumbOrNoTerminalType",
     "TERM=dumb script -qec '$SEGMIT notes.txt 3' dumb.log; "
     "env -u TERM script -qec '$LOWFOLD missing.doc' dumb.log -a; echo \"status $?\"",
     nullptr,
     {"before", "Counting lines in NOTES.TXT - please stand by . . .",
      "Current line - 100   of NOTES.TXT, with 100 total", "Output file  - NOTES.003", "Finished!",
      "", "File not found!", "", "lowfold: looked for missing.doc and found no such file",
      "status 1"},
     10,
     0,
     "dumb.log",
     Forbid::kEscapes,
     "\r\nCurrent line - 100   of NOTES.TXT, with 100 total\r"},
    // What standard error tells of a DOS rule waits for the terminal to be
    // given back, and stands below the run's rows.
    {"NoticeBelowTheRows",
     "$LOWFOLD gone.doc; echo \"status $?\"",
     nullptr,
     {"before", "File not found!", "", "lowfold: looked for gone.doc and found no such file",
      "status 1"},
     5,
     0},
    {"SevenBitLocale",
     "export name=$(printf 'x\\260\\376\\177'); LC_ALL=C script -qec '$SEGMIT \"$name\"' c.log; "
     "LC_ALL=C script -qec '$LOWFOLD menu.doc' c.log -a; echo \"status $?\"",
     nullptr,
     {"before", "X|#^ not found!", "", "Working - Please stand by . . .", "##", "",
      "Finished - MENU.DOC has been copied to", "           MENU.TXT with all high-order ASCII",
      "           characters replaced by printable low-order characters.", "", "status 0"},
     11,
     0,
     "c.log",
     Forbid::kHighBytes,
     "X|#^ not found!"},
    {"ScriptLogReadsAsText",
     "script -qec '$SEGMIT notes.txt 3' live.log; echo \"status $?\"",
     nullptr,
     {"before", "Counting lines in NOTES.TXT - please stand by . . .",
      "Current line - 100   of NOTES.TXT, with 100 total", "Output file  - NOTES.003", "Finished!",
      "", "status 0"},
     7,
     0,
     "live.log",
     Forbid::kNothing,
     "Counting lines in NOTES.TXT - please stand by . . ."},
    // The part's name, the one text that changes, keeps its end in view.
    {"LongPathShowsItsEnd",
     "d=aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg; mkdir -p $d && "
     "printf 'a\\r\\nb\\r\\nc\\r\\n' > $d/crs.log && $SEGMIT $d/crs.log 3",
     nullptr,
     {"before", "Counting lines in AAAAAAAA/{*}", "{*}/CRS.LOG - please stand by . . .",
      "Current line - 3     of ...{*}/GGGGGGGG/CRS.LOG, with 3 total",
      "Output file  - ...{*}CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/CRS.003", "Finished!"},
     7,
     0,
     nullptr,
     Forbid::kNothing,
     nullptr,
     {{80, 25}}},
    {"HelpAndVersion",
     "$SEGMIT --help | head -n 3; $LOWFOLD --version; echo \"status $?\"",
     nullptr,
     {"before", "", "Segmit text file splitter, v1.30",
      "Cuts a long text file into pieces that a viewer can load.",
      "lowfold (segmit-lowfold) 1.30.0", "status 0"},
     6,
     0},
    // Below the smallest size the live display draws on: plain lines, as on
    // a dumb terminal.
    {"TinyTerminalGetsPlainLines",
     "script -qec '$SEGMIT notes.txt 3' tiny.log",
     nullptr,
     {"Finished!"},
     2,
     0,
     "tiny.log",
     Forbid::kEscapes,
     "\r\nOutput file  - NOTES.003\r",
     {{10, 3}}},
    // More rows than the BIOS can tell: the run draws where it starts, far
    // below row 255.
    {"TallTerminalDrawsWhereTheRunStarts",
     "i=0; while [ $i -lt 280 ]; do echo \"fill $i\"; i=$((i+1)); done; $SEGMIT notes.txt 3",
     nullptr,
     TallScreen(),
     286,
     0,
     nullptr,
     Forbid::kNothing,
     nullptr,
     {{80, 300}}},
};

// Every scenario in each of its panes.
std::vector<std::tuple<Scenario, PaneSize>> ScenarioRuns() {
  std::vector<std::tuple<Scenario, PaneSize>> runs;
  for (const Scenario& scenario : kScenarios)
    for (const PaneSize& size : scenario.sizes) runs.emplace_back(scenario, size);
  return runs;
}

class TerminalScenarioTest : public TerminalPaneTest,
                             public ::testing::WithParamInterface<std::tuple<Scenario, PaneSize>> {
 protected:
  void SetUp() override {
    SKIP_WHERE_EMULATED(kNoSessionUnderEmulator);
    TerminalPaneTest::SetUp();
  }
  // The inputs the scripts take, BIG.TXT and HOLE.DOC only where one reads them.
  void WriteInputs(const std::string& script) {
    dir_.Write("NOTES.TXT", NumberedLines(100));
    std::string menu;
    for (int i = 0; i < 50; ++i) menu += "\xC9\xCD\xBB\r\n";
    dir_.Write("MENU.DOC", menu);
    dir_.Write("LONG.DOC", std::string(40000, 'x') + "\r\n");
    std::string unix;
    for (int i = 0; i < 3000; ++i) unix += "line " + std::to_string(i) + " of a Unix log\n";
    dir_.Write("UNIX.DOC", unix);
    if (script.find("big.txt") != std::string::npos)
      symlink(BigFile().c_str(), dir_.Join("BIG.TXT").c_str());
    // A line, then one of NUL bytes that the line input drops one by one: a
    // hole, so it costs no disk, but long enough to keep the run busy.
    if (script.find("hole.doc") != std::string::npos) {
      dir_.WriteAt("HOLE.DOC", 200 << 20, "z\r\n");
      std::fstream file(dir_.Join("HOLE.DOC"), std::ios::binary | std::ios::in | std::ios::out);
      file << "\xC4\r\n";
    }
  }

  // The shell's own job notices come when the shell gets to them, before or
  // after the next line; they are left out, and the rows below move up.
  static PaneCapture WithoutJobNotices(PaneCapture screen) {
    for (size_t r = 0; r < screen.rows.size();) {
      const std::string& row = screen.rows[r];
      if (Matches(row, "[{N}] + Stopped{*}") || Matches(row, "[{N}] + Done{*}") ||
          Matches(row, "[{N}] - Done{*}")) {
        screen.rows.erase(screen.rows.begin() + static_cast<long>(r));
        screen.styledRows.erase(screen.styledRows.begin() + static_cast<long>(r));
        screen.rows.emplace_back();
        screen.styledRows.emplace_back();
        if (static_cast<int>(r) < screen.cursorRow) --screen.cursorRow;
      } else {
        ++r;
      }
    }
    return screen;
  }

  void ExpectScreen(const PaneCapture& captured, const std::vector<std::string>& rows,
                    int cursorRow, int cursorColumn) {
    SCOPED_TRACE(captured.Text());
    const PaneCapture screen = WithoutJobNotices(captured);
    ASSERT_GE(screen.rows.size(), rows.size());
    for (size_t r = 0; r < screen.rows.size(); ++r) {
      const std::string pattern = r < rows.size() ? rows[r] : "";
      EXPECT_TRUE(Matches(screen.rows[r], pattern))
          << "row " << r << ": " << screen.rows[r] << "\n  expected " << pattern;
    }
    EXPECT_EQ(screen.cursorRow, cursorRow);
    EXPECT_EQ(screen.cursorColumn, cursorColumn);
    ExpectLeftAsFound(screen);
  }

  void ExpectLog(const char* name, Forbid forbid, const char* text) {
    std::string log = dir_.Read(name);
    SCOPED_TRACE(testing::PrintToString(log));
    if (forbid == Forbid::kEscapes) {
      EXPECT_EQ(log.find('\x1b'), std::string::npos);
    }
    if (forbid == Forbid::kHighBytes) {
      for (char c : log) ASSERT_LT(static_cast<uint8_t>(c), 0x80);
    }
    EXPECT_NE(log.find(text), std::string::npos);
  }
};

TEST_P(TerminalScenarioTest, EndsAsAUserExpects) {
  const auto& [scenario, size] = GetParam();
  WriteInputs(scenario.script);
  // A history only where the scenario reads one: the rows a pane that
  // gets higher brings back from it would move every other scenario's.
  PaneCapture screen =
      Run(size, scenario.script, scenario.act, scenario.historyEnd.empty() ? 0 : 2000);
  ExpectScreen(screen, scenario.screen, scenario.cursorRow, scenario.cursorColumn);
  const std::vector<std::string>& last = scenario.historyEnd;
  ASSERT_GE(screen.history.size(), last.size());
  for (size_t i = 0; i < last.size(); ++i) {
    const std::string& line = screen.history[screen.history.size() - last.size() + i];
    EXPECT_TRUE(Matches(line, last[i])) << "history line " << line << "\n  expected " << last[i];
  }
  if (scenario.log != nullptr) ExpectLog(scenario.log, scenario.forbid, scenario.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, TerminalScenarioTest, ::testing::ValuesIn(ScenarioRuns()),
                         [](const ::testing::TestParamInfo<std::tuple<Scenario, PaneSize>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  SizeName(std::get<1>(info.param));
                         });

}  // namespace
