// The fatal report's line on standard error names the file whatever the
// failure, a file that appeared under an output name after the check
// included.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "common/files.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/testing.h"
#include "tests/test_services.h"

namespace {

class ErrorLineTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    platform::UseTestStderr(&err_);
  }
  void TearDown() override {
    platform::UseTestStderr(nullptr);
    ServicesTest::TearDown();
  }
  std::string err_;
};

TEST_F(ErrorLineTest, FileThatAppearedUnderAnOutputNameIsNamed) {
  dir_.Write("NOTES.001", "keep");
  EXPECT_EQ(ExitCodeOf([] { common::OpenFile("NOTES.001", 2, common::FileMode::kNewOutput); }),
            255);
  EXPECT_EQ(err_, std::string("segmit: cannot create NOTES.001: ") +
                      platform::HostErrorWords(EEXIST) + " (error 58 at 0010:0002)" + kHostLineEnd);
  EXPECT_EQ(dir_.Read("NOTES.001"), "keep");
}

}  // namespace
