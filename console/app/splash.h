#pragma once
// The console's one picture, shown as the start-up splash (closing itself after 3 s) and as the
// About window (closing on a click).
#include <memory>

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>

class SplashBitmap : public wxBitmap {
 public:
  static constexpr int kWidth = 450;
  static constexpr int kHeight = 250;

  // The picture with the build line of the running program drawn onto it.
  SplashBitmap();
  // The same with a given version, for a program file of that version.
  SplashBitmap(int major, int minor, int build);
};

// "Build %d.%d.%d" of the first, second and fourth version part.
wxString SplashBuildText(int major, int minor, int build);

class SplashScreen2 : public wxFrame {
 public:
  static constexpr int kTimerId = 1000;
  static constexpr int kCloseAfterMs = 3000;

  SplashScreen2(wxWindow* parent, bool closeTimer, std::shared_ptr<SplashBitmap> bitmap);

  // The close timer, or null when the window closes only on a click.
  wxTimer* GetCloseTimer() const { return timer_.get(); }

 private:
  void OnMouseMove(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnTimer(wxTimerEvent& event);

  wxWindow* parent_;
  std::shared_ptr<SplashBitmap> bitmap_;
  std::shared_ptr<wxTimer> timer_;

  wxDECLARE_EVENT_TABLE();
};
