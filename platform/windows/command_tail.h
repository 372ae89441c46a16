// The command tail from Windows' command line.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// What follows the program's name and the one blank or tab after it, as
// typed (DOS, too, handed over the tail unparsed): code page 437 bytes,
// ended at the first CR or NUL. `lacking` is the first character the code
// page has not ("?" in the tail), 0 when there is none.
std::string TailOfCommandLine(std::wstring_view commandLine, char32_t& lacking);

}  // namespace platform
