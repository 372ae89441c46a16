/*
 * Splits the command tail at its first blank into a file name and a count of parts, with a default
 * replacing a count that is unreadable or out of range. The parse reports no such replacement;
 * CountTextOf and IsPlainCount let a caller detect it from the same tail.
 */
#include "splitter/command_line.h"

#include "common/number_text.h"
#include "common/typed_tail.h"

namespace splitter {

namespace {

constexpr int16_t kDefaultParts = 2;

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
  // The range is checked before narrowing: cast first, 65540 would pass as 4.
  parts =
      found && count >= 1 && count <= kMostAskedParts ? static_cast<int16_t>(count) : kDefaultParts;
}

std::string_view CountTextOf(std::string_view tail) {
  const size_t blank = tail.find(' ');
  if (blank == std::string_view::npos) return {};
  std::string_view text = tail.substr(blank + 1);
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // For "A.TXT  4 ", text is " 4 " and first is 1, so the length is 1 + 1 - 1: "4".
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

bool IsPlainCount(std::string_view countText) {
  std::string_view digits = countText;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  // A lone sign leaves no digits and fails here; "-4" passes, then fails the range below.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  int32_t count = 0;
  return common::ReadNumber(countText, count) && count >= 1 && count <= kMostAskedParts;
}

void ParseCommandLine(std::string& fileName, int16_t& parts) {
  ParseTail(common::CommandTailAsTyped(), fileName, parts);
}

}  // namespace splitter
