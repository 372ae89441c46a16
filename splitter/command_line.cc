#include "splitter/command_line.h"

#include "common/number_text.h"
#include "common/typed_tail.h"

namespace splitter {

namespace {

constexpr int16_t kDefaultParts = 2;
constexpr int16_t kMostAskedParts = 16;

}  // namespace

void ParseTail(std::string_view tail, std::string& fileName, int16_t& parts) {
  if (tail.empty()) {
    fileName.clear();
    return;
  }
  // Only a blank separates; a tab is part of the name.
  size_t blank = tail.find(' ');
  std::string_view countText;
  if (blank == std::string_view::npos) {
    fileName = tail;
  } else {
    fileName = tail.substr(0, blank);
    countText = tail.substr(blank + 1);
  }
  int32_t count = 0;
  bool found = common::ReadNumber(countText, count);
  parts =
      found && count >= 1 && count <= kMostAskedParts ? static_cast<int16_t>(count) : kDefaultParts;
}

void ParseCommandLine(std::string& fileName, int16_t& parts) {
  ParseTail(common::CommandTailAsTyped(), fileName, parts);
}

}  // namespace splitter
