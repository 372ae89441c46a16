/*
 * Cuts after the last non-blank; empty or all-blank text gives an empty string.
 */
#include "common/trim.h"

namespace common {

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

}  // namespace common
