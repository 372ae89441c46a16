// What a script or make learns from the exit code of either program: 0 when
// the work is done or there is nothing to do, 1 when one of the programs'
// own checks refused the run, 255 after the fatal report. Each run starts
// from the same small folder, and the message shows which path it took.
// (More than 999 parts, the refusal that needs a 32 MB input, is among
// segmit's runs that stop before writing anything.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

void WriteFolder(const ScratchDir& dir) {
  dir.Write("NOTES.TXT", NumberedLines(9));
  dir.Write("EMPTY.TXT", "");
  dir.Write("TAKEN.TXT", NumberedLines(9));
  dir.Write("TAKEN.002", "keep");
  dir.Write("MENU.DOC", "\xC9\xCD\xBB\r\n");
  dir.Write("HELD.DOC", "\xC9\xCD\xBB\r\n");
  dir.Write("HELD.TXT", "keep");
}

TEST(ExitCodes, TellDoneRefusedAndFatalApart) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int exitCode;
    const char* shows;  // in standard output
  } cases[] = {
      {SEGMIT_PATH, {}, 0, "Usage:  SEGMIT textfile.ext parts"},
      {SEGMIT_PATH, {"--help"}, 0, "Exit codes:"},
      {SEGMIT_PATH, {"--version"}, 0, "segmit (segmit-lowfold) 1.30.0"},
      {SEGMIT_PATH, {"notes.txt", "3"}, 0, "Finished!"},
      {SEGMIT_PATH, {"notes.txt", "1"}, 0, "NOTES.TXT is already viewable in Scrollix!"},
      {SEGMIT_PATH, {"nosuch.txt", "2"}, 1, "NOSUCH.TXT not found!"},
      {SEGMIT_PATH, {"empty.txt"}, 1, "EMPTY.TXT is empty!"},
      {SEGMIT_PATH, {"taken.txt", "3"}, 1, "TAKEN.002 already exists - process aborted."},
      {SEGMIT_PATH, {"a+b"}, 255, "Error 64 occurred in module SEGMIT   at address 0019:0000"},
      {LOWFOLD_PATH, {}, 0, "Usage:  LOWFOLD filename.ext"},
      {LOWFOLD_PATH, {"--help"}, 0, "Exit codes:"},
      {LOWFOLD_PATH, {"--version"}, 0, "lowfold (segmit-lowfold) 1.30.0"},
      {LOWFOLD_PATH, {"menu.doc"}, 0, "Finished - MENU.DOC has been copied to"},
      {LOWFOLD_PATH, {"nosuch.doc"}, 1, "File not found!"},
      {LOWFOLD_PATH, {"held.doc"}, 1, "HELD.TXT already exists!"},
      {LOWFOLD_PATH, {"notes.txt"}, 1, "NOTES.TXT already exists!"},
      {LOWFOLD_PATH, {"a+b"}, 255, "Error 64 occurred in module LOWFOLD  at address 0019:0000"},
#ifdef _WIN32
      {SEGMIT_PATH, {"/?"}, 0, "Usage:  SEGMIT textfile.ext parts"},
      {LOWFOLD_PATH, {"/?"}, 0, "Usage:  LOWFOLD filename.ext"},
#endif
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteFolder(dir);
    const std::vector<std::string> before = dir.List();
    ProgramRun run = RunProgram(c.program, c.args, dir.path());
    std::string what = c.program;
    for (const std::string& arg : c.args) what += " " + arg;
    EXPECT_EQ(run.exitCode, c.exitCode) << what;
    EXPECT_NE(run.output.find(c.shows), std::string::npos) << what << ":\n" << run.output;
    // The fatal report has a line on standard error; a run that is done
    // has nothing to tell there (a refusal may tell why, see notices_run_test).
    if (c.exitCode == 255) {
      EXPECT_FALSE(run.errors.empty()) << what;
    } else if (c.exitCode == 0) {
      EXPECT_EQ(run.errors, "") << what;
    }
    if (c.exitCode != 0) {
      EXPECT_EQ(dir.List(), before) << what << " wrote a file";
    }
  }
}

}  // namespace
