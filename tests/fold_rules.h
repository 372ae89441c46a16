// The folding rules for tests, written out on their own, apart from the
// table and the vector kernels that the code builds from ranges.
#pragma once

// The folding rules in the order they are tried.
inline char FoldByRules(unsigned byte) {
  if (byte < 0x80) return static_cast<char>(byte);
  char written = '+';
  if (byte < 0xB0) {
    written = '+';
  } else if (byte <= 0xB3) {
    written = '|';
  } else if (byte == 0xBA) {
    written = '|';
  } else if (byte >= 0xDB && byte <= 0xDE) {
    written = '|';
  } else if (byte == 0xC4) {
    written = '-';
  } else if (byte == 0xCD) {
    written = '=';
  } else if (byte == 0xF0) {
    written = '=';
  }
  return written;
}
