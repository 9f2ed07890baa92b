#include "console/mainframe/kept_panes_splitter.h"

#include <algorithm>

KeptPanesSplitter::KeptPanesSplitter(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style, const wxString& name)
    : wxSplitterWindow(parent, id, pos, size, style, name) {
  Bind(wxEVT_SPLITTER_DOUBLECLICKED, &KeptPanesSplitter::OnDoubleClick, this);
  Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, &KeptPanesSplitter::OnSashMoved, this);
  Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &KeptPanesSplitter::OnSashMoved, this);
}

// With no minimum pane size the toolkit unsplits on a double click of the sash.
void KeptPanesSplitter::OnDoubleClick(wxSplitterEvent& event) { event.Veto(); }

// The toolkit unsplits when a drag ends with the sash on an edge (within a few pixels of it, it
// puts the sash there); one pixel inside the top edge, or the sash's own width inside the
// bottom one, the sash stays in view to be dragged back.
void KeptPanesSplitter::OnSashMoved(wxSplitterEvent& event) {
  const wxSize size = GetClientSize();
  const int extent = GetSplitMode() == wxSPLIT_VERTICAL ? size.x : size.y;
  const int highest = std::max(1, extent - std::max(1, GetSashSize()));
  event.SetSashPosition(std::clamp(event.GetSashPosition(), 1, highest));
}
