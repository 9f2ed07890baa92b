/*
 * Draws the product picture as filled rectangles and one arrow path on a 32-unit grid scaled into
 * the requested square. Each shape is placed in grid cells, and only Grid converts them to pixels.
 */
#include "console/app/product_picture.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace {

// The picture is laid out on the 32-unit grid of the product icon.
constexpr double kGridUnits = 32;

const wxColour kOutline(0x30, 0x34, 0x38);
const wxColour kPaper(0xFF, 0xFF, 0xFF);
const wxColour kPrintedLine(0xB0, 0xB8, 0xC0);
const wxColour kBodyTop(0xC8, 0xCD, 0xD2);
const wxColour kBody(0x9A, 0xA3, 0xAD);
const wxColour kLight(0x2E, 0x9E, 0x44);
const wxColour kArrow(0xE0, 0x7B, 0x24);
const wxColour kArrowOutline(0x9E, 0x1F, 0x18);

// Turns grid units into pixels: unit_ is size/32, so a 96-pixel square makes each unit 3 pixels,
// and cell 8 starts 24 pixels from the left.
class Grid {
 public:
  Grid(wxGraphicsContext& context, double left, double top, double size)
      : context_(context), left_(left), top_(top), unit_(size / kGridUnits) {}

  // A filled rectangle from grid cell (x1, y1) to cell (x2, y2), both included, with a one-unit
  // outline when it has one.
  void Box(double x1, double y1, double x2, double y2, const wxColour& fill, const wxColour* outline = nullptr) {
    if (outline != nullptr) {
      // The outline is the whole rectangle, drawn first. The fill, one cell smaller on each side,
      // then covers its inside and leaves a one-unit border.
      Fill(x1, y1, x2, y2, *outline);
      Fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill);
    } else {
      Fill(x1, y1, x2, y2, fill);
    }
  }

  void Arrow() {
    wxGraphicsPath path = context_.CreatePath();
    const double points[][2] = {{21, 23}, {26, 23}, {26, 19}, {32, 25.5}, {26, 32}, {26, 28}, {21, 28}};
    path.MoveToPoint(X(points[0][0]), Y(points[0][1]));
    for (const auto& point : points) path.AddLineToPoint(X(point[0]), Y(point[1]));
    path.CloseSubpath();
    context_.SetBrush(wxBrush(kArrow));
    // The pen is one grid unit wide, truncated to whole pixels: 3 pixels at size 96, 1 pixel at
    // size 32.
    context_.SetPen(wxPen(kArrowOutline, static_cast<int>(unit_ + 0.5)));
    context_.DrawPath(path);
  }

 private:
  void Fill(double x1, double y1, double x2, double y2, const wxColour& colour) {
    context_.SetPen(*wxTRANSPARENT_PEN);
    context_.SetBrush(wxBrush(colour));
    context_.DrawRectangle(X(x1), Y(y1), (x2 - x1 + 1) * unit_, (y2 - y1 + 1) * unit_);
  }
  double X(double units) const { return left_ + units * unit_; }
  double Y(double units) const { return top_ + units * unit_; }

  wxGraphicsContext& context_;
  double left_;
  double top_;
  double unit_;
};

}  // namespace

void DrawProductPicture(wxGraphicsContext& context, double left, double top, double size) {
  Grid grid(context, left, top, size);
  // Later boxes paint over earlier ones, so the body covers the bottom row of the incoming page,
  // and the outgoing page covers the body's lower rows.
  grid.Box(8, 2, 21, 10, kPaper, &kOutline);  // the page going in
  grid.Box(2, 10, 27, 22, kBody, &kOutline);
  grid.Box(3, 11, 26, 12, kBodyTop);
  grid.Box(22, 14, 24, 15, kLight);
  grid.Box(7, 18, 22, 29, kPaper, &kOutline);  // the page coming out
  for (double line : {21, 24, 27}) grid.Box(9, line, 19, line, kPrintedLine);
  grid.Arrow();
}
