#pragma once
// The split view of the main window. Its panes may be dragged small, but each keeps the minimum
// pane size (rows of its own) and the window is never unsplit by the mouse: the lower pane is
// the only view of the service's live log, and nothing in the window could bring a removed pane
// back. A pane of no height is one the toolkit cannot lay out: it would stay where it was, blank
// but still taking the mouse, over the sash.
#include <wx/splitter.h>

class KeptPanesSplitter : public wxSplitterWindow {
 public:
  KeptPanesSplitter(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                    const wxString& name);

 private:
  void OnDoubleClick(wxSplitterEvent& event);
  void OnSashMoved(wxSplitterEvent& event);
};
