#pragma once
// A list of actions, one row each with the action's picture, its name and a second text (its
// description, or its kind's help text in the New Action catalogue). The rows are the actions
// of the list handed in last; the control shares the action objects with whoever handed it in.
#include <wx/vlbox.h>

#include "engine/actions/actions.h"

class ActionListCtrl : public wxVListBox {
 public:
  ActionListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0);

  // Copies the list (the pointers, not the actions) and shows a row for each.
  void SetActions(const Actions& list);
  Actions& GetActions() { return actions; }
  void SetShowHelpText(bool show) { showHelpText = show; }

  // The name column holds the widest name of the rows (and at least the width it has always
  // had); the second text of every row starts right after it.
  wxCoord GetNameColumnWidth() const { return nameColumnWidth; }
  // The client width that shows every row's texts whole.
  wxCoord GetWidestRowWidth() const;

  static constexpr wxCoord kRowHeight = 34;

 protected:
  wxCoord OnMeasureItem(size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;

 private:
  wxCoord TextWidth(const wxString& text) const;
  wxString SecondText(const IActionObject& action) const;

  Actions actions;
  bool showHelpText = false;
  wxCoord nameColumnWidth = 0;
};
