#include "common/letter_case.h"

namespace common {

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCaseAscii(c);
  return upper;
}

}  // namespace common
