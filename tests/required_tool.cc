/*
 * Searches the PATH folders for a tool and reads the environment switch that decides between
 * skipping and failing a test.
 */
#include "tests/required_tool.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

bool IsOnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  // Empty PATH entries are passed over, and an unset PATH yields no folders at all.
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  return false;
}

bool ToolsRequired() {
  const char* value = std::getenv("TEXTUTIL_REQUIRE_TOOLS");
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

std::string DescribeMissingTool(const std::string& tool, const std::string& package) {
  return tool + " is not on the PATH (Debian package " + package + ")";
}
