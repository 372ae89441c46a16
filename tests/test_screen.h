// Reading the in-memory screen back in tests.
#pragma once

#include <string>

#include "platform/screen.h"

// 1-based row of the screen as text, trailing blanks removed.
inline std::string ScreenRowText(int row) {
  std::string text;
  for (int c = 0; c < platform::VideoColumns(); ++c)
    text += static_cast<char>(platform::CellChar(row - 1, c));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
