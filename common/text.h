// Small text services: the command tail, number text, number reading and
// trimming.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// a to z become A to Z; every other byte, 80h to FFh included, stays.
constexpr char UpperCaseAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Largest text the services hold.
constexpr int32_t kMaxTextLength = 32767;

// The command tail as typed: leading blanks skipped, trailing blanks kept,
// letter case kept, since the file services find a name in the case typed
// (messages show it upper-cased). A character of the command line that
// code page 437 lacks can be in no name: the program ends with error 64 at
// once. The ...From forms apply the rules to a raw tail.
std::string CommandTailAsTyped();
std::string CommandTailAsTypedFrom(std::string_view rawTail);
// The same tail upper-cased, as messages show it.
std::string CommandTailFrom(std::string_view rawTail);

// a to z become A to Z.
std::string UpperCased(std::string_view text);

// What a user asks of a Unix program with --help, -h or --version as the
// whole command line, blanks around it aside, or of a Windows one with /?
// where the host takes that; any other tail is a file name (".\--help"
// reaches a file of that name).
enum class InfoRequest { kNone, kUsage, kVersion };
InfoRequest InfoRequestFrom(std::string_view rawTail, bool takesSlashHelp = false);
InfoRequest AskedForInfo();  // from the command line

// " 50" for 50, "-5" for -5.
std::string NumberText(int32_t number);

// Skips blanks, tabs and line feeds, takes one sign and the digits that
// follow. False when there are no digits or the value leaves 32 bits.
bool ReadNumber(std::string_view text, int32_t& number);

// Removes trailing blanks (20h only).
std::string TrimRight(std::string_view text);

}  // namespace common
