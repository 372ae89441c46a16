// segmit in real terminals of other sizes than 80 x 25: console text wraps at
// the terminal's width and scrolls in the rows above its bottom row, the live
// display follows the wrapped rows, and every kind of end leaves the terminal
// as it was found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/emulated_programs.h"
#include "tests/support/posix/terminal_pane.h"
#include "tests/support/test_files.h"

namespace {

// What a program prints, piece by piece, as the console takes it.
struct Piece {
  std::string text;
  bool lineEnd;
};

Piece Line(const std::string& text = "") {
  return {text, true};
}
Piece Text(const std::string& text) {
  return {text, false};
}

// Where console text lands on a screen `columns` wide that never scrolls: a
// text that does not fit on the rest of a started row begins a new one, a
// row wraps after its last column, and a line end right after the last
// column ends only that row. The last row is the cursor's.
std::vector<std::string> LayOut(const std::vector<Piece>& pieces, int columns, int& cursorColumn) {
  std::vector<std::string> rows(1);
  int column = 0;
  for (const Piece& piece : pieces) {
    if (column > 0 && static_cast<int>(piece.text.size()) > columns - column) {
      rows.emplace_back();
      column = 0;
    }
    for (char c : piece.text) {
      if (column == columns) {
        rows.emplace_back();
        column = 0;
      }
      rows.back() += c;
      ++column;
    }
    if (piece.lineEnd) {
      rows.emplace_back();
      column = 0;
    }
  }
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  cursorColumn = column;
  return rows;
}

// The pane after "before" and the pieces: the window is every row but the
// bottom one, which stays blank while the rows above it scroll.
std::vector<std::string> ExpectedPane(const std::vector<Piece>& pieces, const PaneSize& size,
                                      int& cursorRow, int& cursorColumn) {
  std::vector<Piece> all = {Line("before")};
  all.insert(all.end(), pieces.begin(), pieces.end());
  std::vector<std::string> laid = LayOut(all, size.columns, cursorColumn);
  const size_t window = static_cast<size_t>(size.rows - 1);
  if (laid.size() > window) laid.erase(laid.begin(), laid.end() - static_cast<long>(window));
  cursorRow = static_cast<int>(laid.size()) - 1;
  laid.resize(static_cast<size_t>(size.rows));
  return laid;
}

// A report's key wait is answered with a key.
void AnswerTheReport(TmuxSession& pane, const ScratchDir&) {
  EXPECT_TRUE(pane.WaitForText("Hit any key to return to system"));
  EXPECT_TRUE(pane.WaitForKeyWait());
  pane.SendKeys({"Enter"});
}

class TerminalSizesTest : public TerminalPaneTest, public ::testing::WithParamInterface<PaneSize> {
 protected:
  void SetUp() override {
    SKIP_WHERE_EMULATED(kNoSessionUnderEmulator);
    TerminalPaneTest::SetUp();
  }
  // Runs segmit with `args`.
  PaneCapture RunSegmit(const std::string& args, int expectedStatus) {
    PaneCapture screen =
        Run(GetParam(), "\"$SEGMIT\" " + args, expectedStatus == 255 ? AnswerTheReport : nullptr);
    EXPECT_EQ(exitStatus_, expectedStatus);
    return screen;
  }

  void ExpectScreen(const PaneCapture& screen, const std::vector<Piece>& pieces) {
    const PaneSize size = GetParam();
    int cursorRow = 0, cursorColumn = 0;
    std::vector<std::string> expected = ExpectedPane(pieces, size, cursorRow, cursorColumn);
    SCOPED_TRACE(screen.Text());
    EXPECT_EQ(screen.rows, expected);
    EXPECT_EQ(screen.cursorRow, cursorRow);
    EXPECT_EQ(screen.cursorColumn, cursorColumn);
    ExpectLeftAsFound(screen);
  }

  // A file of 100 numbered lines in a folder deep enough to cut the status
  // line's name at 80 columns but not at 132, and at 40, where the rest of
  // the status line takes the whole row, to wrap it and cut the part name;
  // its name as the programs show it.
  std::string WriteDeepFile() {
    std::filesystem::create_directories(dir_.Join(kDeepFolder));
    dir_.Write(kDeepFolder + "/file.txt", NumberedLines(100));
    return "REPORTS/2024/QUARTER1/REGIONAL/SALES/NORTH/FILE";
  }

  // A text longer than its `room` on the row: "..." and its end.
  static std::string EndInRoom(const std::string& text, int room) {
    const size_t cells = static_cast<size_t>(room);
    return text.size() <= cells ? text : "..." + text.substr(text.size() - (cells - 3));
  }

  std::string PartNameOnRow(const std::string& name) const {
    return EndInRoom(name, GetParam().columns - 15);
  }

  // One row, the name cut to what the rest leaves, where the rest leaves room.
  std::string StatusLineOnRow(const std::string& name, const std::string& total) const {
    const std::string rest = "Current line - " + total + std::string(6 - total.size(), ' ') +
                             "of , with " + total + " total";
    const int room = GetParam().columns - static_cast<int>(rest.size());
    return "Current line - " + total + std::string(6 - total.size(), ' ') + "of " +
           (room > 3 ? EndInRoom(name, room) : name) + ", with " + total + " total";
  }

  const std::string kDeepFolder = "reports/2024/quarter1/regional/sales/north";
};

TEST_P(TerminalSizesTest, UsageScreen) {
  PaneCapture screen = RunSegmit("", 0);
  std::vector<Piece> usage;
  for (const char* line :
       {"", "Segmit text file splitter, v1.30",
        "Cuts a long text file into pieces that a viewer can load.",
        "Splits a text file into parts of whole lines.", "", "Usage:  SEGMIT textfile.ext parts",
        "", "'textfile.ext'   :  Text file to be read and replicated",
        "'parts'          :  The number of output files to be written",
        "'parts' values   :  1 = As few as possible that are viewable in Scrollix",
        "                 :  2 to 16 = Literal number of output file",
        "                 :  Any other (or blank) = 2, the default", "",
        "Output files will be named textfile.001, textfile.002, etc.",
        "Existing output files will not be overwritten", ""})
    usage.push_back(Line(line));
  ExpectScreen(screen, usage);
}

TEST_P(TerminalSizesTest, SplitDisplayFollowsTheWrappedRows) {
  const std::string name = WriteDeepFile();
  PaneCapture screen = RunSegmit(kDeepFolder + "/file.txt 3", 0);
  ExpectScreen(screen, {Text("Counting lines in " + name + ".TXT - please stand by . . . "), Line(),
                        Line(StatusLineOnRow(name + ".TXT", "100")),
                        Text("Output file  - " + PartNameOnRow(name + ".003")), Line(),
                        Line("Finished!"), Line()});
  EXPECT_EQ(dir_.Read(kDeepFolder + "/FILE.003").substr(0, 9), "line 67\r\n");
}

TEST_P(TerminalSizesTest, RefusalContinuesTheCountingRowWhenItFits) {
  dir_.Write("NOTES.TXT", "a\r\nb\r\n");
  dir_.Write("NOTES.002", "");
  PaneCapture screen = RunSegmit("notes.txt", 1);
  // Beside the counting message on a 132-column row, below it on narrower ones.
  ExpectScreen(screen, {Text("Counting lines in NOTES.TXT - please stand by . . . "),
                        Line("NOTES.002 already exists - process aborted.")});
  EXPECT_FALSE(dir_.Has("NOTES.001"));
}

TEST_P(TerminalSizesTest, FatalReportDuringTheCopy) {
  // One line over 32,767 bytes fails the read of the second part's copy.
  // Standard error's line says why below the report, wrapped at the width,
  // before the key wait.
  dir_.Write("LONG.TXT", std::string(40000, 'x') + "\r\n");
  PaneCapture screen = RunSegmit("long.txt", 255);
  ExpectScreen(screen, {Text("Counting lines in LONG.TXT - please stand by . . . "), Line(),
                        Line("Current line -       of LONG.TXT, with 1 total"),
                        Text("Output file  - LONG.002"), Line(),
                        Line("Error 05 occurred in module SEGMIT   at address 0011:0001"),
                        Line("segmit: error 05 (line over 32,767 bytes) at 0011:0001; LONG.002 is "
                             "incomplete, LONG.001 is whole"),
                        Line(), Line("Hit any key to return to system")});
}

// In the smallest terminal the live display takes, a status line that
// wraps over more rows than the window holds beside the part name would
// push its counter above the window while the copy runs: the status goes
// out as plain lines at the end instead, and no row is drawn on.
// Plain lines need no session of the program's own: this runs under an
// emulator too.
class NarrowTerminalTest : public TerminalSizesTest {
 protected:
  void SetUp() override { TerminalPaneTest::SetUp(); }
};

TEST_P(NarrowTerminalTest, StatusTallerThanTheWindowGoesAsPlainLines) {
  const std::string name = WriteDeepFile();
  PaneCapture screen = RunSegmit(kDeepFolder + "/file.txt 3", 0);
  ExpectScreen(screen, {Text("Counting lines in " + name + ".TXT - please stand by . . . "), Line(),
                        Line("Current line - 100   of " + name + ".TXT, with 100 total"),
                        Line("Output file  - " + name + ".003"), Line("Finished!"), Line()});
  EXPECT_TRUE(dir_.Has(kDeepFolder + "/FILE.003"));
}

INSTANTIATE_TEST_SUITE_P(Narrow, NarrowTerminalTest, ::testing::Values(PaneSize{24, 5}),
                         [](const ::testing::TestParamInfo<PaneSize>& info) {
                           return SizeName(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalSizesTest,
                         ::testing::Values(PaneSize{80, 25}, PaneSize{132, 43}, PaneSize{40, 10}),
                         [](const ::testing::TestParamInfo<PaneSize>& info) {
                           return SizeName(info.param);
                         });

}  // namespace
