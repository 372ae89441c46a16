// Memory running out at any point of a run ends it in the fatal report,
// never in a signal: the programs run under address-space limits from the
// least at which they start up to one at which they finish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/emulated_programs.h"
#include "tests/support/run_program.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr int kStepKiB = 16;
// In lower case, so that finding INPUT.DOC takes a listing of the folder,
// which needs memory of its own.
constexpr const char* kHostName = "input.doc";
constexpr int kLoaderFailure = 127;  // exec failed: the loader found too little room

ProgramRun RunLimited(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir, int limitKiB) {
  std::vector<std::string> shellArgs = {"-c", "ulimit -v \"$1\" && shift && exec \"$@\"", "sh",
                                        std::to_string(limitKiB), program};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shellArgs, dir);
}

struct Sweep {
  int reports = 0;
  int successes = 0;
};

// From the first limit the loader gets past, 16 KiB at a time, until a run
// succeeds twice in a row; every run in between must end in report 07 whose
// line names each file the run left, and a success must be the whole run,
// not a wrong answer such as "not found".
Sweep SweepLimits(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input, const std::string& reportStart,
                  const std::string& stderrStart, const std::string& successText) {
  Sweep sweep;
  int limit = 1024;
  for (;; limit += 256) {
    ScratchDir dir;
    dir.Write(kHostName, input);
    if (RunLimited(program, args, dir.path(), limit).exitCode != kLoaderFailure) break;
    if (limit > 256 * 1024) {
      ADD_FAILURE() << program << " never started";
      return sweep;
    }
  }
  for (limit -= 256; sweep.successes < 2; limit += kStepKiB) {
    ScratchDir dir;
    dir.Write(kHostName, input);
    ProgramRun run = RunLimited(program, args, dir.path(), limit);
    if (run.exitCode == kLoaderFailure) continue;
    if (run.exitCode == 0) {
      EXPECT_NE(run.output.find(successText), std::string::npos) << limit << " KiB: " << run.output;
      if (::testing::Test::HasFailure()) return sweep;
      ++sweep.successes;
      continue;
    }
    sweep.successes = 0;
    EXPECT_EQ(run.exitCode, 255) << program << " at " << limit << " KiB: " << run.errors;
    EXPECT_TRUE(EndsWithReport(run.output, reportStart)) << limit << " KiB: " << run.output;
    EXPECT_EQ(run.errors.rfind(stderrStart, 0), 0u) << limit << " KiB: " << run.errors;
    for (const std::string& name : dir.List()) {
      if (name != kHostName) {
        EXPECT_NE(run.errors.find(name), std::string::npos) << limit << " KiB: " << run.errors;
      }
    }
    ++sweep.reports;
    if (::testing::Test::HasFailure()) return sweep;
  }
  return sweep;
}

std::string ManyLines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

TEST(OutOfMemoryTest, EveryLimitEndsInTheReportOrSuccess) {
  SKIP_WHERE_EMULATED(kLimitHoldsTheEmulator);
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs far more address space";
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string input;
    const char* report;
    const char* stderrLine;
    const char* successText;
  } cases[] = {
      {SEGMIT_PATH,
       {"input.doc", "3"},
       ManyLines(3000, "a line of text"),
       "\r\nError 07 occurred in module SEGMIT   at address ",
       "segmit: error 07 (out of memory) at ",
       "Finished!"},
      {SEGMIT_PATH,
       {"input.doc", "1"},
       ManyLines(40000, "short"),
       "\r\nError 07 occurred in module SEGMIT   at address ",
       "segmit: error 07 (out of memory) at ",
       "Finished!"},
      {LOWFOLD_PATH,
       {"input.doc"},
       ManyLines(3000, "\xC9\xCD\xBB a frame \xBA"),
       "\r\nError 07 occurred in module LOWFOLD  at address ",
       "lowfold: error 07 (out of memory) at ",
       "Finished - INPUT.DOC has been copied to"},
  };
  for (const Case& c : cases) {
    Sweep sweep = SweepLimits(c.program, c.args, c.input, c.report, c.stderrLine, c.successText);
    EXPECT_GT(sweep.reports, 0) << c.program << ": no limit ran out of memory";
  }
}

}  // namespace
