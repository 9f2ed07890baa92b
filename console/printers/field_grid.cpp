#include "console/printers/field_grid.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

FieldGrid::FieldGrid(wxDialog& dialog, wxSizer& top) : dialog_(dialog), grid_(new wxFlexGridSizer(2, 5, 10)) {
  grid_->AddGrowableCol(1);
  top.Add(grid_, 1, wxGROW | wxALL, 10);
}

void FieldGrid::AddShown(const wxString& label, const wxString& value) {
  // A read-only text without a frame, on the dialog's own background: it does not look like a
  // field to type in, yet a long value scrolls and can be selected and copied.
  auto* text =
      new wxTextCtrl(&dialog_, wxID_ANY, value, wxDefaultPosition, wxSize(260, -1), wxTE_READONLY | wxBORDER_NONE);
  text->SetBackgroundColour(dialog_.GetBackgroundColour());
  Add(label, text);
}

void FieldGrid::AddRow(const wxString& label, wxWindow* control) {
  grid_->Add(new wxStaticText(&dialog_, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  grid_->Add(control, 1, wxGROW);
}
