// A test whose tool is missing skips outside ./run-tests and fails, naming
// the package, under it.
#include "tests/support/required_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

// Runs one tmux test of this very binary with nothing on the PATH and
// SEGMIT_LOWFOLD_REQUIRE_TOOLS set to `required` (unset when null).
ProgramRun RunTmuxTestWithoutTmux(const ScratchDir& dir, const char* required) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> args = {"-i", "PATH=" + dir.path()};
  if (required != nullptr) args.push_back(std::string("SEGMIT_LOWFOLD_REQUIRE_TOOLS=") + required);
  args.push_back(self);
  args.push_back("--gtest_filter=LowfoldTerminal.*");
  return RunProgram("/usr/bin/env", args, dir.path());
}

TEST(RequiredTool, MissingToolFailsNamingThePackageOnlyWhenToolsAreRequired) {
  struct Case {
    const char* required;
    bool fails;
  };
  const Case cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.required == nullptr ? "unset" : std::string("'") + c.required + "'");
    ScratchDir dir;
    ProgramRun run = RunTmuxTestWithoutTmux(dir, c.required);
    if (c.fails) {
      EXPECT_EQ(run.exitCode, 1) << run.output;
      EXPECT_NE(run.output.find(DescribeMissingTool("tmux", "tmux")), std::string::npos)
          << run.output;
      EXPECT_NE(run.output.find("[  FAILED  ] 1 test"), std::string::npos) << run.output;
    } else {
      EXPECT_EQ(run.exitCode, 0) << run.output;
      EXPECT_NE(run.output.find("[  SKIPPED ] 1 test"), std::string::npos) << run.output;
    }
  }
}

}  // namespace
