// The program's end as the host sees it: a standard output that takes
// nothing, and a write-out the host refuses, made by /bin/sh's ulimit and
// /dev/full.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

TEST(ProgramEndProcessTest, LostConsoleOutputIsNoNormalEnd) {
  // Even a short usage screen that cannot reach standard output fails the run.
  ScratchDir dir;
  for (const char* program : {SEGMIT_PATH, LOWFOLD_PATH}) {
    ProgramRun run = RunProgram("/bin/sh", {"-c", "exec \"$0\" > /dev/full", program}, dir.path());
    EXPECT_EQ(run.exitCode, 255) << program;
    // The report went to the full disk with the rest; standard error says why.
    EXPECT_NE(run.errors.find(": cannot write standard output: No space left on device "
                              "(error 61 at 0001:0000)\n"),
              std::string::npos)
        << run.errors;
  }
}

// A real refusal by the host: a file size limit stops the first part at
// its write-out (the program ignores SIGXFSZ, so the write fails instead of
// the run being killed), and standard error names the part and says what
// the host said.
TEST(ProgramEndProcessTest, StandardErrorNamesTheFileAndTheHostsWords) {
  ScratchDir dir;
  dir.Write("NOTES.TXT", NumberedLines(1000));
  ProgramRun run = RunProgram(
      "/bin/sh", {"-c", "ulimit -f 1 && exec \"$0\" notes.txt 2", SEGMIT_PATH}, dir.path());
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_TRUE(EndsWithReport(run.output, "\r\nError 61 occurred in module SEGMIT   at address "));
  EXPECT_EQ(run.errors,
            "segmit: cannot write NOTES.001: File too large (error 61 at 0018:0002); "
            "NOTES.001 is incomplete\n");
}

}  // namespace
