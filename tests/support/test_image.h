// Screen images that tests build cell by cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen_image.h"

// Blanks in attribute 7, the cursor where given.
inline platform::ScreenImage BlankImage(int columns, int rows, int cursorRow = 0,
                                        int cursorColumn = 0) {
  platform::ScreenImage image{columns, rows, {}, cursorRow, cursorColumn, {}};
  for (int i = 0; i < columns * rows; ++i) {
    image.cells.push_back(' ');
    image.cells.push_back(0x07);
  }
  return image;
}

// Writes `text` from a cell on, in one attribute.
inline void Put(platform::ScreenImage& image, int row, int column, std::string_view text,
                uint8_t attribute = 7) {
  for (char c : text) {
    size_t at = (static_cast<size_t>(row) * image.columns + column++) * 2;
    image.cells[at] = static_cast<uint8_t>(c);
    image.cells[at + 1] = attribute;
  }
}
