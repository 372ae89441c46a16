// The splitter's main routine, which runs its stages one after the other.
#pragma once

namespace splitter {

// Reads the command tail, prints the usage screen or a check's message, or
// counts, plans, names and writes the parts. Always ends the program.
[[noreturn]] void RunSegmit();

}  // namespace splitter
