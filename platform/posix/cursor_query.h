// The cursor question: "ESC [ 6 n" to the terminal, its reply read from the
// controlling terminal with echo off, so it never shows and never stays on
// the input for the shell to find.
#pragma once

#include <string_view>

namespace platform::posix {

// What the terminal answered: where its cursor is, and the size of its
// cell grid as the cursor sent to its far corner finds it (0-based row and
// column; columns and rows counted). The grid can have its new size before
// the terminal's size reaches the run: a terminal may reflow its cells
// first and tell the new size later.
struct CursorAnswer {
  int row = 0;
  int column = 0;
  int columns = 0;
  int rows = 0;
};

// Asks the terminal on `fd`. Only asked of our controlling terminal while
// the run's mode is on it, not while keys typed ahead wait on its input,
// and only where keys typed while the answer comes can be given back to
// the input (TIOCSTI), which they then are, in the order typed. An answer
// that does not come in time is noted, to be read away before the terminal
// is handed back.
bool AskCursorPosition(int fd, CursorAnswer& answer);

// Reads away an answer still outstanding, waiting up to a second after the
// question.
void ReadLateReply();

// Parses "ESC [ row ; column R" anywhere in the bytes; 0-based results.
// `at` and `size` tell where the reply stands.
bool FindCursorReply(std::string_view bytes, int& row, int& column, size_t& at, size_t& size);

}  // namespace platform::posix
