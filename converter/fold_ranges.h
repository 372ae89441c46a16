// The shapes of the fold by byte ranges, for the table and the vector folds
// alike.
#pragma once

#include <cstdint>

namespace converter {

struct FoldRange {
  uint8_t first;
  uint8_t last;
  char written;
};

// Every byte of 80h or above not named here becomes "+".
inline constexpr FoldRange kFoldRanges[] = {
    {0xB0, 0xB3, '|'},  // shades, single vertical line
    {0xBA, 0xBA, '|'},  // double vertical line
    {0xC4, 0xC4, '-'},  // single horizontal line
    {0xCD, 0xCD, '='},  // double horizontal line
    {0xDB, 0xDE, '|'},  // full, lower, left and right blocks
    {0xF0, 0xF0, '='},  // identity sign
};

}  // namespace converter
