#include "common/program_end.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "common/console.h"
#include "common/failure.h"
#include "common/program_start.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "tests/support/run_program.h"
#include "tests/support/test_exit.h"
#include "tests/support/test_screen.h"

#ifndef _WIN32
#include <string>

#include "tests/support/test_files.h"
#endif

namespace {

class ProgramEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetScreen(80, 25, 24, 0, platform::ProfileFor(platform::Adapter::kVga));
    platform::UseTestConsole(true, true, &out_);
    platform::UseTestStderr(&err_);
    common::StartConsole(common::ReportOutputFailure);
  }
  void TearDown() override {
    platform::UseTestConsole(true, true, nullptr);
    platform::UseTestStderr(nullptr);
    common::SetModuleName("        ");
  }
  std::string out_;
  std::string err_;
};

TEST_F(ProgramEndTest, NormalEndPrintsNothingAndExitsZero) {
  EXPECT_EQ(ExitCodeOf([] { common::EndProgram(); }), 0);
  EXPECT_EQ(out_, "");
}

TEST_F(ProgramEndTest, FatalReportNamesErrorModuleAndLocation) {
  struct Case {
    const char* module;
    int error;
    common::FailedOp op;
    uint16_t channel;
    const char* report;
    const char* errorLine;  // on standard error, in the host's line end
  } cases[] = {
      {"SEGMIT  ", 64, common::FailedOp::kOpen, 1,
       "\r\nError 64 occurred in module SEGMIT   at address 0010:0001\r\n",
       "segmit: error 64 (bad file name) at 0010:0001"},
      {"LOWFOLD ", 5, common::FailedOp::kReadLine, 2,
       "\r\nError 05 occurred in module LOWFOLD  at address 0011:0002\r\n",
       "lowfold: error 05 (line over 32,767 bytes) at 0011:0002"},
      {"SEGMIT", 61, common::FailedOp::kWriteLine, 255,
       "\r\nError 61 occurred in module SEGMIT   at address 0012:00FF\r\n",
       "segmit: error 61 (disk full) at 0012:00FF"},
      {"SEGMIT  ", 99, common::FailedOp::kClose, 2,
       "\r\nError 99 occurred in module SEGMIT   at address 0018:0002\r\n",
       "segmit: error 99 at 0018:0002"},
  };
  for (const auto& c : cases) {
    out_.clear();
    err_.clear();
    common::SetModuleName(c.module);
    EXPECT_EQ(ExitCodeOf([&] { common::FatalError(c.error, c.op, c.channel); }), 255);
    EXPECT_EQ(out_, c.report);
    EXPECT_EQ(err_, c.errorLine + std::string(kHostLineEnd));
  }
}

TEST_F(ProgramEndTest, InternalErrorReplacesTheNumber) {
  common::SetModuleName("LOWFOLD ");
  EXPECT_EQ(ExitCodeOf([] { common::InternalError(common::FailedOp::kInternal); }), 255);
  EXPECT_EQ(out_, "\r\nInternal error in module LOWFOLD  at address 0002:0000\r\n");
  EXPECT_EQ(err_, "lowfold: internal error at 0002:0000" + std::string(kHostLineEnd));
}

// The exception's type picks the report: bad_alloc gives error 07, length_error the internal
// error. A routine that just returns ends the run normally.
TEST_F(ProgramEndTest, FaultsEscapingTheMainRoutineEndInTheReport) {
  common::SetModuleName("SEGMIT  ");
  EXPECT_EQ(ExitCodeOf([] { common::RunMainRoutine([] { throw std::length_error("text"); }); }),
            255);
  EXPECT_EQ(out_, "\r\nInternal error in module SEGMIT   at address 0002:0000\r\n");
  out_.clear();
  EXPECT_EQ(ExitCodeOf([] { common::RunMainRoutine([] { throw std::bad_alloc(); }); }), 255);
  EXPECT_EQ(out_, "\r\nError 07 occurred in module SEGMIT   at address 0020:0000\r\n");
  out_.clear();
  EXPECT_EQ(ExitCodeOf([] { common::RunMainRoutine([] {}); }), 0);
  EXPECT_EQ(out_, "");
}

// At a terminal the line on standard error still comes, once the screen is
// given back.
TEST_F(ProgramEndTest, ReportOnScreenWaitsForNoKeyWhenInputIsRedirected) {
  platform::ResetScreen(80, 25, 4, 0, platform::ProfileFor(platform::Adapter::kVga));
  platform::UseTestConsole(false, true, &out_);
  common::StartConsole(common::ReportOutputFailure);
  common::SetModuleName("SEGMIT  ");
  common::Print("Counting lines in X - please stand by . . . ");
  EXPECT_EQ(ExitCodeOf([] { common::FatalError(53, common::FailedOp::kOpen, 1); }), 255);
  EXPECT_EQ(ScreenRowText(6), "Error 53 occurred in module SEGMIT   at address 0010:0001");
  EXPECT_EQ(common::CursorRow(), 7);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, std::string("segmit: error 53 (file not found) at 0010:0001") + kHostLineEnd);
}

}  // namespace

#ifndef _WIN32

// The program's end as the host sees it: a standard output that takes
// nothing, and a write-out the host refuses, made by /bin/sh's ulimit and
// /dev/full.
namespace {

TEST(ProgramEndProcessTest, LostConsoleOutputIsNoNormalEnd) {
  // Even a short usage screen that cannot reach standard output fails the run.
  ScratchDir dir;
  for (const char* program : {SEGMIT_PATH, LOWFOLD_PATH}) {
    // The word after the script becomes $0, and exec puts the program in the shell's place, so the
    // exit code is the program's own.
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

#endif  // _WIN32
