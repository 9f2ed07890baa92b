#pragma once
// The product's picture (a printer handing a page to an arrow) as vector art, drawn at any size
// with smooth edges. The 32 x 32 product icon is the same picture in pixels; a larger picture
// scaled up from it would show every pixel of the arrow.
class wxGraphicsContext;

// Draws the picture into the square at (left, top) with sides of size pixels.
void DrawProductPicture(wxGraphicsContext& context, double left, double top, double size);
