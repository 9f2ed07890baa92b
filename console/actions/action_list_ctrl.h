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

  // How far a row's second text starts right of its name: one column for every row.
  wxCoord GetNameColumnWidth() const;
  // The client width that shows every row's texts whole.
  wxCoord GetFullRowWidth() const;

  static constexpr wxCoord kRowHeight = 34;

 protected:
  wxCoord OnMeasureItem(size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;

 private:
  // Where a row's texts start, right of its picture.
  static wxCoord TextLeft(wxCoord rowHeight);
  std::wstring SecondText(const IActionObject& action) const;
  // Measured with the rows' font set on the context.
  wxCoord NameColumnWidth(wxDC& dc) const;

  Actions actions;
  bool showHelpText = false;
};
