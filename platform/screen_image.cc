/*
 * Copies the in-memory screen into an image and works out which terminal rows it takes. The
 * caller's RowPlace carries the position between calls: TrackFirstRow sets `first`, MakeRoom
 * measures from it and moves `top`, and PlaceScreen builds the image from both once rows are laid
 * out.
 */
#include "platform/screen_image.h"

#include <algorithm>

#include "platform/screen.h"

namespace platform {

ScreenImage TakeScreenImage() {
  ScreenImage image;
  image.columns = VideoColumns();
  image.rows = VideoRows();
  image.cells = ScreenCells();
  GetCursor(image.cursorRow, image.cursorColumn);
  return image;
}

bool ScreenMatches(const ScreenImage& image) {
  int row = 0, column = 0;
  GetCursor(row, column);
  return row == image.cursorRow && column == image.cursorColumn &&
         image.columns == VideoColumns() && image.rows == VideoRows() &&
         image.cells == ScreenCells();
}

int LaidHeight(const RowPlace& place, const ScreenImage& model, int from, int to) {
  int height = 0;
  for (int row = from; row <= to; ++row) height += RowHeight(model, row, place.columns);
  return height;
}

ScreenImage PlaceScreen(const RowPlace& place, const ScreenImage& model, const ScreenImage& base) {
  if (place.laidOut) return LayRows(model, place.first, place.top, base);
  if (place.offset == 0 && model.columns == base.columns && model.rows == base.rows) return model;
  ScreenImage placed = base;
  const int columns = std::min(model.columns, base.columns);
  // A cell takes two bytes, hence the factor 2; rows that the offset pushes past the base's bottom
  // are dropped.
  for (int row = 0; row < model.rows && row + place.offset < base.rows; ++row)
    std::copy_n(
        model.cells.begin() + static_cast<std::ptrdiff_t>(row) * model.columns * 2, columns * 2,
        placed.cells.begin() + static_cast<std::ptrdiff_t>(row + place.offset) * base.columns * 2);
  placed.cursorRow = std::min(model.cursorRow + place.offset, base.rows - 1);
  placed.cursorColumn = std::min(model.cursorColumn, base.columns - 1);
  return placed;
}

void TrackFirstRow(RowPlace& place, int scrolled, int bottom, const ScreenImage& model) {
  int carried = place.first;
  // A scroll region ending above the run's first row leaves that row in place.
  if (scrolled > 0 && bottom >= place.first) carried = std::max(place.first - scrolled, 0);
  int first = std::min(FirstUsedRow(), model.cursorRow);
  // With `first` 10, 3 lines scrolled and row 5 now used, `carried` is 7 and `top` moves up by the
  // height of rows 5 and 6.
  if (place.laidOut && first < carried) place.top -= LaidHeight(place, model, first, carried - 1);
  place.first = first;
}

int MakeRoom(RowPlace& place, const ScreenImage& model) {
  const int height = LaidHeight(place, model, place.first, model.cursorRow);
  // With 25 rows, `top` 20 and height 7, this scrolls 3 and the rows end at 23.
  const int scroll = std::clamp(place.top + height - (place.rows - 1), 0, std::max(place.top, 0));
  place.top -= scroll;
  // Rows taller than the terminal make `top` negative, which keeps the cursor's end visible.
  if (place.top + height > place.rows - 1) place.top = place.rows - 1 - height;
  return scroll;
}

}  // namespace platform
