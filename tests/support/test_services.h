// A fixture for tests that call the shared services in this process.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/failure.h"
#include "common/files.h"
#include "common/program_end.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "tests/support/faulty_host_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_exit.h"

// Every test runs in a fresh scratch folder as the working directory, with
// redirected console output captured in out_ and the program's end turned
// into an exception, so an unexpected fatal end fails the test instead of
// ending the run.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetScreen(80, 25, 24, 0, platform::ProfileFor(platform::Adapter::kVga));
    platform::UseTestConsole(true, true, &out_);
    common::StartConsole(common::ReportOutputFailure);
    common::SetModuleName("SEGMIT  ");
    platform::SetExitHook(ThrowProgramExited);
  }
  void TearDown() override {
    common::CloseAllFiles();
    platform::SetExitHook(nullptr);
    platform::UseHostFiles(nullptr);
    platform::UseTestConsole(true, true, nullptr);
  }

  // The error number of the fatal report that `body` ends in; -1 when it
  // does not end the program that way.
  template <typename Body>
  int FatalNumber(Body body) {
    out_.clear();
    try {
      body();
      return -1;
    } catch (const ProgramExited& exited) {
      if (exited.code != 255) return -1;
    }
    size_t at = out_.find("Error ");
    if (at == std::string::npos) return -1;
    return std::atoi(out_.substr(at + 6, 2).c_str());
  }

  // Every line of the file, read on channel 1.
  std::vector<std::string> ReadAllLines(const std::string& name) {
    common::OpenFile(name, 1, common::FileMode::kLineInput);
    std::vector<std::string> lines;
    std::string line;
    while (!common::AtEnd(1)) {
      common::ReadLine(1, line);
      lines.push_back(line);
    }
    common::CloseFiles({1});
    return lines;
  }

  ScratchDir dir_;
  InDirectory in_{dir_.path()};
  std::string out_;
  FaultyHostFiles host_;  // for tests that watch or break host calls (UseHostFiles)
};
