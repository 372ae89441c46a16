// What kind of terminal standard output is: its character set, whether it
// takes escape sequences at all, and its size.
#pragma once

#include "platform/code_page.h"

namespace platform::posix {

// The character set of the user's locale. The program itself keeps the C
// locale: its character rules are DOS's, not the user's.
Charset LocaleCharset();

// TERM unset, empty or "dumb": a terminal that takes text and line ends only.
bool DumbTerminal();

// The terminal's size in cells; false when it does not say.
bool ReadSize(int fd, int& columns, int& rows);

}  // namespace platform::posix
