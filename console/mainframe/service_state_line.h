#pragma once
// The status bar of the main window: it shows the service's state, and a menu item's or a
// tool's help while the pointer is on it. The state comes back as soon as the menu closes or
// the pointer leaves the tool, whatever the toolkit reports in between, and when a modal dialog
// closes: one opened from a tool took the pointer away without the tool being told it left.
#include <wx/modalhook.h>
#include <wx/string.h>
#include <wx/weakref.h>

class wxCommandEvent;
class wxFrame;
class wxMenuEvent;
class wxMouseEvent;

class ServiceStateLine : private wxModalDialogHook {
 public:
  // Takes over the frame's own display of help texts in its status bar.
  explicit ServiceStateLine(wxFrame* frame);
  ~ServiceStateLine() override;
  ServiceStateLine(const ServiceStateLine&) = delete;
  ServiceStateLine& operator=(const ServiceStateLine&) = delete;

  void ShowState(const wxString& state);

 private:
  int Enter(wxDialog*) override;
  void Exit(wxDialog*) override;
  void OnMenuHighlight(wxMenuEvent& event);
  void OnMenuClose(wxMenuEvent& event);
  void OnToolEnter(wxCommandEvent& event);
  void OnToolbarLeave(wxMouseEvent& event);
  void Show(const wxString& text);

  wxWeakRef<wxFrame> frame_;
  wxString state_;
};
