// Text placed straight into the text-mode screen buffer, without the console:
// the cursor does not move and nothing scrolls.
#pragma once

#include <cstdint>
#include <string_view>

namespace splitter {

// Writes the text at the 1-based row and column in the attribute; with the
// attribute's low byte FFh (-1) only the characters change. A text that runs
// past the last column goes on at the start of the next row; nothing beyond
// the screen buffer is touched.
void PrintAt(std::string_view text, int row, int column, int attribute);

// Settles the screen segment and whether writes must wait for the retrace.
// Runs once per run; PrintAt calls it before its first write.
void DetectDisplay();

}  // namespace splitter
