// Tests that run an outside tool (tmux) start with REQUIRE_TOOL. A missing
// tool skips the test, except under ./run-tests, which sets
// SEGMIT_LOWFOLD_REQUIRE_TOOLS: there the test fails and names the Debian package,
// so a machine without the tool cannot pass green with the test left out.
//
//   REQUIRE_TOOL("tmux", "tmux");
#pragma once

#include <gtest/gtest.h>

#include <string>

// True when an executable `tool` is in a folder of the PATH.
bool IsOnPath(const std::string& tool);

// True when SEGMIT_LOWFOLD_REQUIRE_TOOLS is set to anything but "" or "0".
bool ToolsRequired();

// "TOOL is not on the PATH (Debian package PACKAGE)".
std::string DescribeMissingTool(const std::string& tool, const std::string& package);

// A macro, since only the test body or SetUp can skip or fail the test.
#define REQUIRE_TOOL(tool, package)                                      \
  do {                                                                   \
    if (!IsOnPath(tool)) {                                               \
      if (ToolsRequired()) FAIL() << DescribeMissingTool(tool, package); \
      GTEST_SKIP() << DescribeMissingTool(tool, package);                \
    }                                                                    \
  } while (0)
