#include "console/mainframe/kept_panes_splitter.h"

#include <algorithm>

KeptPanesSplitter::KeptPanesSplitter(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style, const wxString& name)
    : wxSplitterWindow(parent, id, pos, size, style, name) {
  Bind(wxEVT_SPLITTER_DOUBLECLICKED, &KeptPanesSplitter::OnDoubleClick, this);
  Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, &KeptPanesSplitter::OnSashMoved, this);
  Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &KeptPanesSplitter::OnSashMoved, this);
}

// The toolkit unsplits on a double click of the sash.
void KeptPanesSplitter::OnDoubleClick(wxSplitterEvent& event) { event.Veto(); }

// The toolkit unsplits when a drag ends with the sash on an edge (within a few pixels of it, it
// puts the sash there); the sash stops where each pane keeps its least height.
void KeptPanesSplitter::OnSashMoved(wxSplitterEvent& event) {
  const wxSize size = GetClientSize();
  const int extent = GetSplitMode() == wxSPLIT_VERTICAL ? size.x : size.y;
  const int least = std::max(1, GetMinimumPaneSize());
  const int highest = std::max(least, extent - GetSashSize() - least);
  event.SetSashPosition(std::clamp(event.GetSashPosition(), least, highest));
}
