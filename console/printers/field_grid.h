#pragma once
// The two columns of the printer dialogs: a label, and the control it names.
#include <wx/string.h>

class wxDialog;
class wxFlexGridSizer;
class wxSizer;
class wxWindow;

class FieldGrid {
 public:
  // Adds the grid to the top sizer, growing across the dialog.
  FieldGrid(wxDialog& dialog, wxSizer& top);

  // Adds one row; returns the control.
  template <typename Control>
  Control* Add(const wxString& label, Control* control) {
    AddRow(label, control);
    return control;
  }
  // A row whose value is only shown, never changed.
  void AddShown(const wxString& label, const wxString& value);

 private:
  void AddRow(const wxString& label, wxWindow* control);

  wxDialog& dialog_;
  wxFlexGridSizer* grid_;
};
