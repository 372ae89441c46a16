// A full disk under lowfold, made by /bin/sh's file size limit.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

const std::string kWorking = "\r\nWorking - Please stand by . . .\r\n";

// A file-size limit stands in for a full disk: writes past it store nothing
// (EFBIG: the program ignores SIGXFSZ, so it is not killed).
TEST(LowfoldRun, FullDiskEndsInTheFatalReportAndKeepsWhatWasWritten) {
  ScratchDir dir;
  // Lines with a box-drawing byte, and their folded form.
  const std::string in = NumberedLines(400, 1, " \xB3");
  const std::string out = NumberedLines(400, 1, " |");
  dir.Write("big.doc", in);
  ProgramRun run =
      RunProgram("/bin/sh", {"-c", "ulimit -f 4 && exec \"$0\" big.doc", LOWFOLD_PATH}, dir.path());
  EXPECT_EQ(run.exitCode, 255);
  std::string before;
  EXPECT_TRUE(
      EndsWithReport(run.output, "\r\nError 61 occurred in module LOWFOLD  at address ", &before))
      << run.output;
  ASSERT_GE(before.size(), kWorking.size());
  EXPECT_EQ(before.substr(0, kWorking.size()), kWorking);
  EXPECT_EQ(before.find_first_not_of('\xFE', kWorking.size()), std::string::npos)
      << "only progress marks between the working line and the report";
  ASSERT_TRUE(dir.Has("BIG.TXT"));
  const std::string kept = dir.Read("BIG.TXT");
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LT(kept.size(), out.size());
  EXPECT_EQ(kept, out.substr(0, kept.size()));
  EXPECT_EQ(dir.Read("big.doc"), in);
}

}  // namespace
