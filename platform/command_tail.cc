// The command tail as DOS gave it, from the host's argument list; the same on
// every host once the arguments are code page 437 bytes.
#include "platform/process.h"

namespace platform {

std::string JoinArguments(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  // The DOS tail ends at the first CR (a NUL cannot appear in an argument,
  // but one ends the tail all the same).
  size_t end = tail.find_first_of(std::string_view("\r\0", 2));
  if (end != std::string::npos) tail.resize(end);
  // No cut at the 126 bytes of the DOS tail area: a long path would lose
  // the count after it, and the run would go on with another.
  return tail;
}

}  // namespace platform
