// Numbers as text and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// " 50" for 50, "-5" for -5.
std::string NumberText(int32_t number);

// Skips blanks, tabs and line feeds, takes one sign and the digits that
// follow. False when there are no digits or the value leaves 32 bits.
bool ReadNumber(std::string_view text, int32_t& number);

}  // namespace common
