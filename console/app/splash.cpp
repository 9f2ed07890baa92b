/*
 * Builds the splash picture in two passes: first a gradient with the vector product picture and
 * the name, then the build line and the notice drawn onto it. The picture is shown in a borderless
 * top-most frame that closes on a click or, when asked, on a timer. The frame holds the bitmap by
 * shared pointer, so it stays alive while the frame paints.
 */
#include "console/app/splash.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

#include "base/exeversioninfo.h"
#include "console/app/first_show.h"
#include "console/app/product_picture.h"

namespace {

const wxString kNotice = "Velloran 3 - routes print jobs to their actions.";

// The base picture: a dark gradient with the product icon and name.
wxBitmap DrawSplashPicture() {
  wxBitmap picture(SplashBitmap::kWidth, SplashBitmap::kHeight, 24);
  wxMemoryDC dc(picture);
  dc.GradientFillLinear(wxRect(0, 0, SplashBitmap::kWidth, SplashBitmap::kHeight), wxColour(24, 52, 92),
                        wxColour(36, 110, 140), wxSOUTH);
  {
    // The graphics context lives only in this block, so it is destroyed before the DC draws text
    // over the same bitmap.
    const std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
    DrawProductPicture(*context, 40, 72, 96);
  }
  dc.SetTextForeground(*wxWHITE);
  dc.SetFont(wxFont(wxFontInfo(36).Bold().Family(wxFONTFAMILY_SWISS)));
  dc.DrawText("Velloran", 160, 78);
  dc.SetFont(wxFont(wxFontInfo(13).Family(wxFONTFAMILY_SWISS)));
  dc.SetTextForeground(wxColour(200, 225, 240));
  dc.DrawText("Print-job routing", 164, 136);
  // Deselecting releases the bitmap from the DC before it is returned and used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return picture;
}

void DrawTextLines(wxBitmap& bitmap, const wxString& buildText) {
  wxMemoryDC dc(bitmap);
  dc.SetTextForeground(wxColour("White"));
  wxFont font = dc.GetFont();
  font.SetFaceName("Arial");
  font.SetPointSize(9);
  font.SetWeight(wxFONTWEIGHT_BOLD);
  dc.SetFont(font);
  const wxSize noticeSize = dc.GetTextExtent(kNotice);
  // The notice sits 3 pixels above the bottom: a 13-pixel-high line on the 250-pixel bitmap starts
  // at y 234.
  dc.DrawText(kNotice, 3, bitmap.GetHeight() - noticeSize.GetHeight() - 3);
  dc.DrawText(buildText, 3, 3);
  dc.SelectObject(wxNullBitmap);
}

ExeVersionInfo ProgramVersion() { return ExeVersionInfo(GetExePath()); }

}  // namespace

wxString SplashBuildText(int major, int minor, int build) {
  return wxString::Format("Build %d.%d.%d", major, minor, build);
}

SplashBitmap::SplashBitmap()
    : SplashBitmap(ProgramVersion().GetMajor(), ProgramVersion().GetMinor(), ProgramVersion().GetBuild()) {}

// The base picture is drawn first and copied into this bitmap; the text lines are then drawn onto
// it.
SplashBitmap::SplashBitmap(int major, int minor, int build) : wxBitmap(DrawSplashPicture()) {
  DrawTextLines(*this, SplashBuildText(major, minor, build));
}

wxBEGIN_EVENT_TABLE(SplashScreen2, wxFrame)
  EVT_MOTION(SplashScreen2::OnMouseMove)
  EVT_LEFT_DOWN(SplashScreen2::OnLeftDown)
  EVT_PAINT(SplashScreen2::OnPaint)
  EVT_TIMER(SplashScreen2::kTimerId, SplashScreen2::OnTimer)
wxEND_EVENT_TABLE()

SplashScreen2::SplashScreen2(wxWindow* parent, bool closeTimer, std::shared_ptr<SplashBitmap> bitmap)
    : wxFrame(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
              wxSIMPLE_BORDER | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR, "frame"),
      parent_(parent),
      bitmap_(std::move(bitmap)) {
  SetClientSize(bitmap_->GetWidth(), bitmap_->GetHeight());
  CentreOnParent();
  if (parent_) parent_->Refresh();
  PrepareFirstShow(*this);
  Show();
  if (closeTimer) {
    // The timer sends its events to this frame under kTimerId, which the event table routes to
    // OnTimer, closing the frame after 3 seconds.
    timer_ = std::make_shared<wxTimer>(this, kTimerId);
    timer_->Start(kCloseAfterMs);
  }
}

void SplashScreen2::OnMouseMove(wxMouseEvent&) { SetCursor(wxCursor(wxCURSOR_HAND)); }

void SplashScreen2::OnLeftDown(wxMouseEvent&) { Close(); }

void SplashScreen2::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.DrawBitmap(*bitmap_, 0, 0, false);
}

void SplashScreen2::OnTimer(wxTimerEvent&) { Close(); }
