// Letter case as DOS knows it: a to z and A to Z only.
#pragma once

#include <string>
#include <string_view>

namespace common {

// a to z become A to Z; every other byte, 80h to FFh included, stays.
constexpr char UpperCaseAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// a to z become A to Z.
std::string UpperCased(std::string_view text);

}  // namespace common
