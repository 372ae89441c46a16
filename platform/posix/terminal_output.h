// Writing to a terminal, which may take its bytes in pieces or not at all.
#pragma once

#include <string_view>

namespace platform::posix {

// All of the bytes to `fd`, waiting out a full non-blocking terminal; false
// when the terminal stops taking output. With `goOn`, the rest is dropped
// (and true returned) once it says no before a write.
bool WriteAll(int fd, std::string_view bytes, bool (*goOn)() = nullptr);

}  // namespace platform::posix
