/*
 * Places cells in rows that fill left to right.
 */
#include "console/mainframe/icon_rows.h"

std::vector<wxRect> LayOutIconRows(const std::vector<int>& widths, int height, int width, int gap) {
  std::vector<wxRect> cells;
  cells.reserve(widths.size());
  int x = gap;
  int y = gap;
  for (const int cellWidth : widths) {
    // A row holding a cell wraps once the next cell and its gap pass the width.
    if (x > gap && x + cellWidth + gap > width) {
      x = gap;
      y += height + gap;
    }
    cells.emplace_back(x, y, cellWidth, height);
    x += cellWidth + gap;
  }
  return cells;
}
