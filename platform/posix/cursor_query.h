// The cursor question: "ESC [ 6 n" to the terminal, its reply read from the
// controlling terminal with echo off, so it never shows and never stays on
// the input for the shell to find.
#pragma once

#include <string_view>

namespace platform::posix {

// Asks where the cursor of the terminal on `fd` is (0-based). Only asked of
// our controlling terminal while the run's mode is on it, and not while keys
// typed ahead wait on its input, which are the shell's. A reply that does
// not come in time is noted, to be read away before the terminal is handed
// back.
bool AskCursorPosition(int fd, int& row, int& column);

// Reads away a reply still outstanding, waiting up to a second after the
// question.
void ReadLateReply();

// Parses "ESC [ row ; column R" anywhere in the bytes; 0-based results.
bool FindCursorReply(std::string_view bytes, int& row, int& column);

}  // namespace platform::posix
