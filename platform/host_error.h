// A host call's failure as a value: the errno it matches, which the file
// services turn into a DOS error number, and the host's own code beside it,
// so that the report can tell the host's own words for it.
#pragma once

#include <cstdint>

namespace platform {

struct HostError {
  int error = 0;        // 0, or the errno value of the failure
  uint32_t native = 0;  // the host's own code (a Windows error code); 0 on POSIX

  // From an errno alone, as a POSIX call fails.
  constexpr HostError(int error = 0, uint32_t native = 0) : error(error), native(native) {}
  explicit constexpr operator bool() const { return error != 0; }
};

// The host's own words for a failure its calls returned, for the report's
// line on standard error; needs no memory.
const char* HostErrorWords(HostError error);

}  // namespace platform
