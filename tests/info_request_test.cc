// --help, -h and --version as a Unix user types them: the usage text or the
// name and version on standard output and exit 0, while any other tail,
// ".\--help" included, is still a file name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run_program.h"

namespace {

// The first line a program's usage text shows after its blank line.
struct Program {
  const char* path;
  const char* usageTitle;
  const char* version;
};

const Program kPrograms[] = {
    {SEGMIT_PATH, "\r\nSegmit text file splitter, v1.30\r\n", "segmit (segmit-lowfold) 1.30.0\r\n"},
    {LOWFOLD_PATH, "\r\nLowfold hi-ASCII file converter\r\n",
     "lowfold (segmit-lowfold) 1.30.0\r\n"},
};

TEST(InfoRequest, HelpAndVersionAsTheWholeTail) {
  ScratchDir dir;
  for (const Program& program : kPrograms) {
    const ProgramRun usage = RunProgram(program.path, {}, dir.path());
    ASSERT_EQ(usage.output.rfind(program.usageTitle, 0), 0u) << usage.output;
    struct Case {
      std::vector<std::string> args;
      std::string output;
    } cases[] = {
        {{"--help"}, usage.output},
        {{"-h"}, usage.output},
        {{"  --help "}, usage.output},
        {{"--version"}, program.version},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.path) + " " + c.args[0]);
      ProgramRun run = RunProgram(program.path, c.args, dir.path());
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.output, c.output);
      EXPECT_EQ(run.errors, "");
    }
  }
  EXPECT_TRUE(dir.List().empty());
}

TEST(InfoRequest, AnythingElseIsAFileName) {
  ScratchDir dir;
  ProgramRun run = RunProgram(SEGMIT_PATH, {"--help", "3"}, dir.path());
  EXPECT_EQ(run.output, "--HELP not found!\r\n");
  run = RunProgram(LOWFOLD_PATH, {"--HELP"}, dir.path());
  EXPECT_EQ(run.output, "File not found!\r\n\r\n");

  // A directory in front reaches a file of such a name.
  dir.Write("--help", "a\r\nb\r\n");
  run = RunProgram(SEGMIT_PATH, {".\\--help"}, dir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("Finished!"), std::string::npos) << run.output;
  EXPECT_EQ(dir.Read("--HELP.001"), "a\r\n");
  run = RunProgram(LOWFOLD_PATH, {"./--version"}, dir.path());
  EXPECT_EQ(run.output, "File not found!\r\n\r\n");
}

}  // namespace
