/*
 * Turns 32-bit numbers into decimal text and back through 64-bit values; ReadNumber skips the
 * blank that NumberText puts before non-negative numbers.
 */
#include "common/number_text.h"

namespace common {

std::string NumberText(int32_t number) {
  // Widened first, so the smallest 32-bit value has a magnitude too.
  int64_t value = number;
  std::string text(1, value < 0 ? '-' : ' ');
  uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  char digits[24];
  int n = 0;
  // Digits come lowest first, 50 as '0' then '5', hence the backward copy; zero still gets one
  // digit.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) text += digits[--n];
  return text;
}

bool ReadNumber(std::string_view text, int32_t& number) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t first = i;
  int64_t value = 0;
  bool outOfRange = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Past the range the value stays put, so a long digit run cannot overflow it.
    if (!outOfRange) {
      value = value * 10 + (text[i] - '0');
      // -2147483648 is in range; one more is not, on either side.
      if (value > (negative ? 2147483648LL : 2147483647LL)) outOfRange = true;
    }
    ++i;
  }
  // On failure `number` keeps its old value; text after the digits is ignored: "12AB" gives 12.
  if (i == first || outOfRange) return false;
  number = static_cast<int32_t>(negative ? -value : value);
  return true;
}

}  // namespace common
