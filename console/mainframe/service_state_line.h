#pragma once
// The status bar of the main window: it shows the service's state, and a menu item's or a
// tool's help while the pointer is on it. The state comes back as soon as the menu closes or
// the pointer leaves the tool, whatever the toolkit reports in between.
#include <wx/string.h>
#include <wx/weakref.h>

class wxCommandEvent;
class wxFrame;
class wxMenuEvent;
class wxMouseEvent;

class ServiceStateLine {
 public:
  // Takes over the frame's own display of help texts in its status bar.
  explicit ServiceStateLine(wxFrame* frame);
  ~ServiceStateLine();
  ServiceStateLine(const ServiceStateLine&) = delete;
  ServiceStateLine& operator=(const ServiceStateLine&) = delete;

  void ShowState(const wxString& state);

 private:
  void OnMenuHighlight(wxMenuEvent& event);
  void OnMenuClose(wxMenuEvent& event);
  void OnToolEnter(wxCommandEvent& event);
  void OnToolbarLeave(wxMouseEvent& event);
  void Show(const wxString& text);

  wxWeakRef<wxFrame> frame_;
  wxString state_;
};
