// Console output with the DOS-era rules: a window of rows 1 to rows - 1, a
// pending move after the last column, control bytes that act, and a plain
// byte stream with its own column count when standard output is redirected
// or the terminal is a plain one (line output).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/host_error.h"

namespace common {

// What a failed write to standard output does; it does not return. The
// fatal report (ReportOutputFailure) is handed in from above, since the
// report itself prints through the console.
using OutputFailure = void (*)(platform::HostError error);

// Reads the console state from the screen (columns, rows, cursor) and the
// redirection flags. Runs once at start, after the platform is up.
void StartConsole(OutputFailure onOutputFailure);

// Prints the text; PrintLine adds a line end.
void Print(std::string_view text);
void PrintLine(std::string_view text = {});

// A line of the programs' own, such as --version's, rather than of their
// DOS-era screens: as line output, it ends in the host's line end (LF on POSIX)
// instead of CR LF.
void PrintOwnLine(std::string_view text = {});

// Everything printed so far reaches the terminal, file or pipe now: before
// work that prints nothing for a while (the count, the copy) and before a
// line on standard error. Line output otherwise goes out once the
// oldest of it is about 30 ms old, and at the end. A write that fails ends
// in the fatal report (61 for a full disk, else 25).
void FlushConsole();

// From here on a failed write to standard output ends nothing: the fatal
// report goes out that way too, and must get to its end.
void IgnoreOutputFailures();

// 1-based row that the next console byte will use.
int16_t CursorRow();

// Puts the hardware cursor at the console's cursor position.
void PlaceHardwareCursor();

}  // namespace common
