// Names on a POSIX host end to end: arguments in UTF-8 that code page 437
// lacks, arguments with blanks or none at all, and UTF-8 names on a
// terminal's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/posix/tmux_session.h"
#include "tests/support/programs.h"
#include "tests/support/required_tool.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

// A character that code page 437 lacks can be in no name: the run ends at
// once with error 64, makes nothing, and standard error says which.
TEST(LongNamesRun, ACharacterCodePage437LacksIsError64AtOnce) {
  const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt";  // 日本語.txt
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string output;
    std::string errors;
  } cases[] = {
      {SEGMIT_PATH,
       {name, "2"},
       "\r\nError 64 occurred in module SEGMIT   at address 0003:0000\r\n",
       "segmit: cannot take U+65E5 in a file name: code page 437 has no such character (error 64 "
       "at 0003:0000)\n"},
      {LOWFOLD_PATH,
       {"caf\xC3\xA9-\xF0\x9F\x98\x80.doc"},  // an emoji after a character the code page has
       "\r\nError 64 occurred in module LOWFOLD  at address 0003:0000\r\n",
       "lowfold: cannot take U+1F600 in a file name: code page 437 has no such character (error "
       "64 at 0003:0000)\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write(name, NumberedLines(2));
    dir.Write(c.args[0], NumberedLines(2));
    const std::vector<std::string> before = dir.List();
    ProgramRun run = RunProgram(c.program, c.args, dir.path());
    EXPECT_EQ(run.exitCode, 255) << c.program;
    EXPECT_EQ(run.output, c.output) << c.program;
    EXPECT_EQ(run.errors, c.errors) << c.program;
    EXPECT_EQ(dir.List(), before) << c.program;
  }
}

// At a terminal the name shows as typed, é and all, and "Output file  -"
// shows the part by its 8 + 3 name, which the folder then holds.
TEST(LongNamesRun, TheScreenShowsUtf8NamesAndThePartsAsMade) {
  REQUIRE_TOOL("tmux", "tmux");
  ScratchDir dir;
  const std::string name = "cr\xC3\xA8me-br\xC3\xBBl\xC3\xA9\x65.txt";  // crème-brûlée.txt
  dir.Write(name, NumberedLines(2));
  TmuxSession pane(80, 25, dir.path(), ShellQuote(SEGMIT_PATH) + " " + ShellQuote(name) + " 2");
  ASSERT_TRUE(pane.WaitForEnd());
  PaneCapture screen = pane.Capture();
  SCOPED_TRACE(screen.Text());
  const std::string shown = "CR\xC3\xA8ME-BR\xC3\xBBL\xC3\xA9\x45.TXT";  // CRèME-BRûLéE.TXT
  EXPECT_EQ(screen.rows[0], "Counting lines in " + shown + " - please stand by . . .");
  EXPECT_EQ(screen.rows[1], "Current line - 2     of " + shown + ", with 2 total");
  EXPECT_EQ(screen.rows[2], "Output file  - CR\xC3\xA8ME-BR.002");
  EXPECT_EQ(screen.rows[3], "Finished!");
  EXPECT_EQ(dir.List(),
            (std::vector<std::string>{"CR\xC3\xA8ME-BR.001", "CR\xC3\xA8ME-BR.002", name}));
}

// The tail holds the arguments as Windows' command line would: one that is
// empty or holds a blank or tab in quotes. So a name with a blank is never
// the file named by its first word, and an empty argument never lets the
// next one take the name's place: the quote makes a bad name, or the blank
// a name no file has.
TEST(ArgumentsRun, AnEmptyArgumentOrOneWithABlankNeverNamesAnotherFile) {
  struct Case {
    const Program& program;
    std::vector<std::string> args;
    int exitCode;
    int report;          // the fatal report's number; 0 for none
    std::string output;  // all of it, when there is no report
    std::vector<std::string> made;
  } cases[] = {
      {kSegmit, {"my file.txt", "5"}, 255, 64, "", {}},
      {kLowfold, {"my file.txt"}, 1, 0, "File not found!\r\n\r\n", {}},
      {kSegmit, {"", "3"}, 255, 64, "", {}},
      {kLowfold, {""}, 255, 64, "", {}},
      // An empty count is no count: the two parts of the default.
      {kSegmit, {"my", ""}, 0, 0, "", {"MY.001", "MY.002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.name) + " with " + std::to_string(c.args.size()) +
                 " arguments, the first \"" + c.args[0] + "\"");
    ScratchDir dir;
    for (const char* name : {"my", "my file.txt", "3"}) dir.Write(name, NumberedLines(4));
    const std::vector<std::string> before = dir.List();
    ProgramRun run = RunProgram(c.program.path, c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    if (c.report != 0) {
      EXPECT_TRUE(EndsWithReport(run.output, ReportStart(c.program, c.report))) << run.output;
    } else if (!c.output.empty()) {
      EXPECT_EQ(run.output, c.output);
    }
    std::vector<std::string> after = before;
    after.insert(after.end(), c.made.begin(), c.made.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(dir.List(), after);
  }
}

}  // namespace
