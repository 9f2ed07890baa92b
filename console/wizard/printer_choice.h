#pragma once
// A combo box of every local printer, sorted, none selected.
#include <wx/combobox.h>

class PrinterChoice : public wxComboBox {
 public:
  // Throws what listing the printers throws.
  PrinterChoice(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                const wxValidator& validator = wxDefaultValidator, const wxString& name = wxComboBoxNameStr);
};
