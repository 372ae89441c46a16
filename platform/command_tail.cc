// The command tail as DOS gave it, from the host's argument list; the same on
// every host once the arguments are code page 437 bytes.
#include "platform/process.h"

namespace platform {

namespace {

// As Windows' own quoting puts an argument on a command line: one that is
// empty or holds a blank or tab goes in double quotes, so the tail holds
// what Windows would hand over for the same arguments. The tail's rules
// then take it as typed there: the quotes stay, and a blank still ends a
// name, so no other file is ever read for a name with a blank.
void AddArgument(std::string& tail, std::string_view argument) {
  const bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string_view::npos;
  if (quoted) tail += '"';
  tail += argument;
  if (quoted) tail += '"';
}

}  // namespace

std::string JoinArguments(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    AddArgument(tail, argv[i]);
  }
  return EndedTail(tail);
}

std::string EndedTail(std::string_view typed) {
  // The DOS tail ends at the first CR (a NUL cannot appear in an argument,
  // but one ends the tail all the same).
  std::string tail(typed.substr(0, typed.find_first_of(std::string_view("\r\0", 2))));
  // No cut at the 126 bytes of the DOS tail area: a long path would lose
  // the count after it, and the run would go on with another.
  return tail;
}

}  // namespace platform
