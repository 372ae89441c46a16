// The lines standard error tells of the DOS rules, in this process: at
// once after the console text when standard output is redirected, held for
// the end at a terminal, and with the fatal report's line in order.
#include "common/notices.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/dos_errors.h"
#include "common/failure.h"
#include "common/program_end.h"
#include "platform/process.h"
#include "platform/testing.h"
#include "tests/support/run_program.h"
#include "tests/support/test_exit.h"
#include "tests/support/test_services.h"

namespace {

class NoticesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    platform::UseTestStderr(&errors_);
  }
  void TearDown() override {
    platform::UseTestStderr(nullptr);
    ServicesTest::TearDown();
  }
  // The console as a terminal, whose rows the screen holds.
  void AtTerminal() { platform::UseTestConsole(false, true, &out_); }
  std::string Line(const std::string& words) { return "segmit: " + words + kHostLineEnd; }
  std::string errors_;
};

TEST_F(NoticesTest, RedirectedALineGoesOutAtOnceAfterTheConsoleText) {
  common::Print("Counting lines . . . ");
  common::TellUser("took \"20\" for the count\tof parts");
  // The console text was out before the line: a log of both reads in order.
  EXPECT_EQ(out_, "Counting lines . . . ");
  EXPECT_EQ(errors_, Line("took \"20\" for the count^Iof parts"));
  EXPECT_EQ(ExitCodeOf([] { common::EndProgram(); }), 0);
  EXPECT_EQ(errors_, Line("took \"20\" for the count^Iof parts")) << "told once";
}

TEST_F(NoticesTest, AtATerminalTheLinesWaitForTheEnd) {
  AtTerminal();
  common::TellUser("one");
  common::TellUser("two");
  EXPECT_EQ(errors_, "");
  EXPECT_EQ(ExitCodeOf([] { common::EndRefusedRun(); }), 1);
  EXPECT_EQ(errors_, Line("one") + Line("two"));
}

// A line told for one error stands after the report's line of that error
// alone; lines held before the report stand before it.
TEST_F(NoticesTest, TheFatalReportTakesTheLinesAroundItsOwn) {
  const std::string kError05 = "segmit: error 05 (line over 32,767 bytes) at 0011:0001";
  struct Case {
    bool atTerminal;
    int failure;
    std::string errors;
  } cases[] = {
      {false, common::kTextTooLong, kError05 + kHostLineEnd + Line("lines end in LF alone")},
      {false, common::kDiskFull,
       "segmit: error 61 (disk full) at 0011:0001" + std::string(kHostLineEnd)},
      {true, common::kTextTooLong,
       Line("held") + kError05 + kHostLineEnd + Line("lines end in LF alone")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errors);
    common::SetModuleName("SEGMIT  ");  // a run starts with no lines
    if (c.atTerminal) AtTerminal();
    errors_.clear();
    common::TellUser("held");
    common::TellUserAtError(common::kTextTooLong, "lines end in LF alone");
    if (!c.atTerminal) errors_.clear();
    EXPECT_EQ(FatalNumber([&c] { common::FatalError(c.failure, common::FailedOp::kReadLine, 1); }),
              c.failure);
    EXPECT_EQ(errors_, c.errors);
  }
}

}  // namespace
