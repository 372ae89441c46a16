/*
 * Searches the PATH for a runnable file without starting it, and supplies the choice between skip
 * and failure, and its message, to REQUIRE_TOOL.
 */
#include "tests/support/required_tool.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

bool IsOnPath(const std::string& tool) {
#ifdef _WIN32
  const char separator = ';';
#else
  const char separator = ':';
#endif
  constexpr auto kRunnable = std::filesystem::perms::owner_exec |
                             std::filesystem::perms::group_exec |
                             std::filesystem::perms::others_exec;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, separator);) {
    // An empty entry, which POSIX reads as the current folder, is passed over.
    if (dir.empty()) continue;
    std::error_code ignored;
    // Links are followed, so a link to a program counts. With the error code, a missing file gives
    // a status that is not a regular file instead of an exception.
    const std::filesystem::file_status status =
        std::filesystem::status(std::filesystem::path(dir) / tool, ignored);
    if (std::filesystem::is_regular_file(status) &&
        (status.permissions() & kRunnable) != std::filesystem::perms::none)
      return true;
  }
  return false;
}

bool ToolsRequired() {
  const char* value = std::getenv("SEGMIT_LOWFOLD_REQUIRE_TOOLS");
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

std::string DescribeMissingTool(const std::string& tool, const std::string& package) {
  return tool + " is not on the PATH (Debian package " + package + ")";
}
