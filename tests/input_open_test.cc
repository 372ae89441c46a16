// Inputs are only ever opened for reading: an input that vanished before
// the count is error 53, never a new empty file.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"
#include "splitter/segmit.h"
#include "tests/test_services.h"

namespace {

using InputOpenTest = ServicesTest;

// Another program removes the file right before its first open, as log
// rotation does between the exists test and the count.
TEST_F(InputOpenTest, AnInputThatVanishedBeforeTheCountIsError53AndNotMade) {
  dir_.Write("v.log", "a\r\nb\r\n");
  ASSERT_TRUE(common::FileExists("V.LOG"));
  host_.RemoveFile(dir_.Join("v.log"), HostCall::kOpen);
  platform::UseHostFiles(&host_);
  int exitCode = -1;
  try {
    splitter::CountLines("v.log");
  } catch (const ProgramExited& exited) {
    exitCode = exited.code;
  }
  EXPECT_EQ(exitCode, 255);
  EXPECT_NE(out_.find("Error 53 occurred in module SEGMIT   at address 0010:0001"),
            std::string::npos)
      << out_;
  EXPECT_TRUE(dir_.List().empty()) << dir_.List()[0];
}

}  // namespace
