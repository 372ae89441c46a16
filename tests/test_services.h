// A fixture for tests that call the shared services in this process.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/failure.h"
#include "common/files.h"
#include "common/program_end.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "tests/run_program.h"
#include "tests/test_exit.h"

// Every test runs in a fresh scratch folder as the working directory, with
// redirected console output captured in out_ and the program's end turned
// into an exception, so an unexpected fatal end fails the test instead of
// ending the run.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetScreen(80, 25, 24, 0, platform::ProfileFor(platform::Adapter::kVga));
    platform::UseTestConsole(true, true, &out_);
    common::StartConsole();
    common::SetModuleName("SEGMIT  ");
    platform::SetExitHook(ThrowProgramExited);
  }
  void TearDown() override {
    common::CloseAllFiles();
    platform::SetExitHook(nullptr);
    platform::UseHostFiles(nullptr);
    platform::UseTestConsole(true, true, nullptr);
  }

  ScratchDir dir_;
  InDirectory in_{dir_.path()};
  std::string out_;
};
