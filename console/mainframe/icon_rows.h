#pragma once
// Where the printer list puts its icons: in rows read left to right, the next row below once a
// row is as wide as the pane, so that a pane of any height scrolls only down.
#include <wx/gdicmn.h>

#include <vector>

// The cells of items of these widths, all of one height, in rows that wrap at the width (an
// item wider than the width has a row of its own), each cell gap pixels from the next and
// from the edges. Positions are in the list's unscrolled coordinates.
std::vector<wxRect> LayOutIconRows(const std::vector<int>& widths, int height, int width, int gap);
