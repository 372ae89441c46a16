#include "platform/windows/command_tail.h"

#include "platform/process.h"
#include "platform/windows/wide_text.h"

namespace platform {

std::string TailOfCommandLine(std::wstring_view commandLine, char32_t& lacking) {
  // The program's name ends at the first blank or tab outside quotes, as
  // Windows' C runtime reads it.
  size_t at = 0;
  bool quoted = false;
  for (; at < commandLine.size(); ++at) {
    wchar_t c = commandLine[at];
    if (c == L'"') quoted = !quoted;
    if (!quoted && (c == L' ' || c == L'\t')) break;
  }
  if (at < commandLine.size()) ++at;
  std::string rest;
  Cp437FromWide(commandLine.substr(at), rest, &lacking);
  return EndedTail(rest);
}

}  // namespace platform
