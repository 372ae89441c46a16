// Reading the in-memory screen back in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/screen.h"

// Where a 0-based cell of the page shown starts: its character, then its
// attribute.
inline size_t CellOffset(int row, int column) {
  return (static_cast<size_t>(row) * platform::VideoColumns() + column) * 2;
}
inline uint8_t ScreenChar(int row, int column) {
  return platform::ScreenCells()[CellOffset(row, column)];
}
inline uint8_t ScreenAttribute(int row, int column) {
  return platform::ScreenCells()[CellOffset(row, column) + 1];
}

// 1-based row of the screen as text, trailing blanks removed.
inline std::string ScreenRowText(int row) {
  std::string text;
  for (int c = 0; c < platform::VideoColumns(); ++c)
    text += static_cast<char>(ScreenChar(row - 1, c));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
