// The command tail and the count of parts over arbitrary arguments: the input,
// cut at NUL bytes, is the argument list. The tail, the file name and the
// count must agree with the rules worked out here step by step.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/number_text.h"
#include "common/typed_tail.h"
#include "platform/code_page.h"
#include "platform/process.h"
#include "splitter/command_line.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view tail) {
  std::fprintf(stderr, "command tail: %s for \"%.*s\"\n", what, static_cast<int>(tail.size()),
               tail.data());
  std::abort();
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// The tail as a program sees it: arguments joined by blanks, one that is
// empty or holds a blank or tab in quotes, ended at the first CR, however
// long, leading blanks gone.
std::string ExpectedTail(const std::vector<std::string>& args) {
  std::string joined;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) joined += ' ';
    const bool quoted = args[i].empty() || args[i].find_first_of(" \t") != std::string::npos;
    joined += quoted ? '"' + args[i] + '"' : args[i];
  }
  std::string_view raw = joined;
  raw = raw.substr(0, raw.find('\r'));
  return UpperCase(SkipBlanks(raw));
}

struct Number {
  bool found = false;
  int64_t value = 0;
};

// Blanks, tabs and line feeds, one sign, digits; out of 32 bits is no number.
Number ExpectedNumber(std::string_view text) {
  while (!text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\n'))
    text.remove_prefix(1);
  bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  Number number;
  bool tooBig = false;
  for (; !text.empty() && text[0] >= '0' && text[0] <= '9'; text.remove_prefix(1)) {
    number.found = true;
    number.value = number.value * 10 + (text[0] - '0');
    if (number.value > 2147483648LL) {
      tooBig = true;
      number.value = 2147483648LL;  // stays too big, without overflowing
    }
  }
  if (negative) number.value = -number.value;
  if (tooBig || number.value > 2147483647LL) number.found = false;
  return number;
}

void CheckReadNumber(std::string_view text) {
  Number expected = ExpectedNumber(text);
  int32_t value = 0;
  bool found = common::ReadNumber(text, value);
  if (found != expected.found) Fail("ReadNumber finds a number or not wrongly", text);
  if (found && value != expected.value) Fail("ReadNumber gives a wrong value", text);
}

// An argument in UTF-8 becomes its code page 437 characters, one byte
// each, and goes back to the same UTF-8; anything else stays as it is.
void CheckCodePage(std::string_view argument) {
  std::string bytes;
  char32_t lacking = 0;
  const bool complete = platform::Cp437FromUtf8(argument, bytes, lacking);
  if (complete != (lacking == 0)) Fail("a lacking character is not told", argument);
  if (complete && bytes != argument && platform::Utf8FromCp437(bytes) != argument)
    Fail("the code page 437 name does not go back to the argument", argument);
  if (!complete && bytes.size() >= argument.size())
    Fail("UTF-8 characters did not become one byte each", argument);
}

void CheckParseTail(const std::string& tail) {
  std::string fileName = "STALE";
  int16_t parts = -7;
  splitter::ParseTail(tail, fileName, parts);
  if (tail.empty()) {
    if (!fileName.empty() || parts != -7) Fail("an empty tail sets a name or a count", tail);
    return;
  }
  size_t blank = tail.find(' ');
  std::string_view countText;
  if (blank != std::string::npos) countText = std::string_view(tail).substr(blank + 1);
  if (fileName != tail.substr(0, blank)) Fail("wrong file name", tail);
  Number count = ExpectedNumber(countText);
  int16_t expected = count.found && count.value >= 1 && count.value <= 16 ? count.value : 2;
  if (parts != expected) Fail("wrong count of parts", tail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The service itself only skips blanks and upper-cases, whatever the bytes.
  if (common::CommandTailFrom(input) != UpperCase(SkipBlanks(input)))
    Fail("CommandTailFrom changed more than blanks and case", input);
  CheckReadNumber(input);

  std::vector<std::string> args;
  for (size_t start = 0; start <= input.size() && args.size() < 64;) {
    size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    args.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  std::vector<char*> argv;
  std::string program = "SEGMIT";
  argv.push_back(program.data());
  for (std::string& arg : args) {
    CheckCodePage(arg);
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  std::string tail = common::CommandTailFrom(
      platform::JoinArguments(static_cast<int>(args.size() + 1), argv.data()));
  if (tail != ExpectedTail(args)) Fail("the tail differs", tail);
  CheckParseTail(tail);
  return 0;
}
