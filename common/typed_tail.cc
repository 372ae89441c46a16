#include "common/typed_tail.h"

#include "common/dos_errors.h"
#include "common/failure.h"
#include "common/letter_case.h"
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
  FatalError(NoteCauseWords("code page 437 has no such character", kBadFileName),
             FailedOp::kCommandTail);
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

}  // namespace common
