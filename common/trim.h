// Trimming: the blanks that pad a name typed or read.
#pragma once

#include <string>
#include <string_view>

namespace common {

// Removes trailing blanks (20h only).
std::string TrimRight(std::string_view text);

}  // namespace common
