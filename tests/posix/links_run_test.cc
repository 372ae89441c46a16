// End-to-end runs of both programs on symbolic links: at the names they
// would create, and as the input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

// A dangling link where an output would go takes the name: the run stops
// with the usual message and nothing comes into being at the link's target.
TEST(LinksRunTest, DanglingLinkAtAnOutputNameIsTaken) {
  ScratchDir dir;
  dir.Write("NOTES.TXT", NumberedLines(4));
  ASSERT_EQ(symlink("elsewhere.txt", dir.Join("NOTES.002").c_str()), 0);
  ProgramRun split = RunProgram(SEGMIT_PATH, {"notes.txt", "3"}, dir.path());
  EXPECT_EQ(split.exitCode, 1);
  EXPECT_EQ(split.output,
            "Counting lines in NOTES.TXT - please stand by . . . \r\n"
            "NOTES.002 already exists - process aborted.\r\n");

  ASSERT_EQ(symlink("elsewhere.txt", dir.Join("notes.doc").c_str()), 0);
  dir.Write("MENU.DOC", NumberedLines(2));
  ASSERT_EQ(symlink("elsewhere.txt", dir.Join("MENU.TXT").c_str()), 0);
  ProgramRun fold = RunProgram(LOWFOLD_PATH, {"menu.doc"}, dir.path());
  EXPECT_EQ(fold.exitCode, 1);
  EXPECT_EQ(fold.output, "MENU.TXT already exists!\r\nDelete or rename before converting.\r\n\r\n");
  EXPECT_FALSE(dir.Has("elsewhere.txt"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"MENU.DOC", "MENU.TXT", "NOTES.002", "NOTES.TXT",
                                                  "notes.doc"}));
}

// The input may be read through a link; the outputs are new files beside it.
TEST(LinksRunTest, InputIsReadThroughALink) {
  ScratchDir dir;
  dir.Write("real.txt", NumberedLines(4));
  ASSERT_EQ(symlink("real.txt", dir.Join("LINKED.TXT").c_str()), 0);
  ProgramRun run = RunProgram(SEGMIT_PATH, {"linked.txt"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(dir.Read("LINKED.001"), NumberedLines(4).substr(0, 16));
  struct stat st;
  ASSERT_EQ(lstat(dir.Join("LINKED.001").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

}  // namespace
