// The command tail as the programs take it: as typed, or as the question
// for the usage or the version that it may be.
#pragma once

#include <string>
#include <string_view>

namespace common {

// The command tail as typed: leading blanks skipped, trailing blanks kept,
// letter case kept, since the file services find a name in the case typed
// (messages show it upper-cased). A character of the command line that
// code page 437 lacks can be in no name: the program ends with error 64 at
// once. The ...From forms apply the rules to a raw tail.
std::string CommandTailAsTyped();
std::string CommandTailAsTypedFrom(std::string_view rawTail);
// The same tail upper-cased, as messages show it.
std::string CommandTailFrom(std::string_view rawTail);

// What a user asks of a Unix program with --help, -h or --version as the
// whole command line, blanks around it aside, or of a Windows one with /?
// where the host takes that; any other tail is a file name (".\--help"
// reaches a file of that name).
enum class InfoRequest { kNone, kUsage, kVersion };
InfoRequest InfoRequestFrom(std::string_view rawTail, bool takesSlashHelp = false);
InfoRequest AskedForInfo();  // from the command line

}  // namespace common
