#include "common/text.h"

#include "common/dos_errors.h"
#include "common/failure.h"
#include "platform/process.h"

namespace common {

namespace {

// "U+65E5": the character named in 7-bit text, which no terminal takes for
// a control of its own.
std::string CodePointText(char32_t character) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (char32_t rest = character; rest != 0 || digits.size() < 4; rest >>= 4)
    digits.insert(digits.begin(), kHex[rest & 0xF]);
  return "U+" + digits;
}

// The "?" that stands for the character would be taken for a wildcard, and
// another file could answer it: the name is bad, before anything is looked for.
[[noreturn]] void RefuseCharacter(char32_t character) {
  NoteFailedFile("take", CodePointText(character) + " in a file name");
  NoteCauseWords("code page 437 has no such character", kBadFileName);
  FatalError(kBadFileName, FailedOp::kCommandTail);
}

}  // namespace

InfoRequest InfoRequestFrom(std::string_view rawTail, bool takesSlashHelp) {
  size_t first = rawTail.find_first_not_of(' ');
  if (first == std::string_view::npos) return InfoRequest::kNone;
  std::string_view word = rawTail.substr(first, rawTail.find_last_not_of(' ') + 1 - first);
  if (word == "--help" || word == "-h" || (takesSlashHelp && word == "/?"))
    return InfoRequest::kUsage;
  if (word == "--version") return InfoRequest::kVersion;
  return InfoRequest::kNone;
}

InfoRequest AskedForInfo() {
  return InfoRequestFrom(platform::RawCommandTail(), platform::HostTakesSlashHelp());
}

std::string CommandTailFrom(std::string_view rawTail) {
  return UpperCased(CommandTailAsTypedFrom(rawTail));
}

std::string CommandTailAsTyped() {
  if (char32_t lacking = platform::TailCharacterLacking()) RefuseCharacter(lacking);
  return CommandTailAsTypedFrom(platform::RawCommandTail());
}

std::string CommandTailAsTypedFrom(std::string_view rawTail) {
  size_t start = rawTail.find_first_not_of(' ');
  return std::string(start == std::string_view::npos ? std::string_view() : rawTail.substr(start));
}

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCaseAscii(c);
  return upper;
}

std::string NumberText(int32_t number) {
  // Widened first, so the smallest 32-bit value has a magnitude too.
  int64_t value = number;
  std::string text(1, value < 0 ? '-' : ' ');
  uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  char digits[24];
  int n = 0;
  // Digits come out lowest first, 50 as '0' then '5', and are read back in reverse; testing last
  // gives 0 its one digit.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) text += digits[--n];
  return text;
}

bool ReadNumber(std::string_view text, int32_t& number) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t first = i;
  int64_t value = 0;
  bool outOfRange = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Once out of range, value stops growing, so a digit run of any length cannot overflow 64
    // bits.
    if (!outOfRange) {
      value = value * 10 + (text[i] - '0');
      // -2147483648 is in range; one more is not, on either side.
      if (value > (negative ? 2147483648LL : 2147483647LL)) outOfRange = true;
    }
    ++i;
  }
  // On failure number keeps its old value. Text after the digits is ignored: "12x" gives 12.
  if (i == first || outOfRange) return false;
  number = static_cast<int32_t>(negative ? -value : value);
  return true;
}

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

}  // namespace common
