// File contents that tests build to put a byte where they need it.
#pragma once

#include <cstddef>
#include <string>

// "line 1" CR LF "line 2" CR LF ...: `count` lines numbered from `first`,
// `after` following each number.
inline std::string NumberedLines(int count, int first = 1, const std::string& after = "") {
  std::string text;
  for (int i = first; i < first + count; ++i) text += "line " + std::to_string(i) + after + "\r\n";
  return text;
}

// Lines of "x" ended by CR LF that fill exactly `bytes` bytes (not 1), to put
// a chosen byte at a read-ahead boundary.
inline std::string Padding(size_t bytes) {
  std::string text;
  while (bytes > 0) {
    size_t line = bytes >= 1002 ? 1002 : bytes;
    if (bytes - line == 1) line = 1001;  // never leave a single byte
    text.append(line - 2, 'x');
    text += "\r\n";
    bytes -= line;
  }
  return text;
}
