#pragma once
// The printer drivers that a virtual printer may use, sorted, in a read-only combo box.
#include <wx/combobox.h>

#include <string>

class DriversComboBox : public wxComboBox {
 public:
  // Always read-only and sorted, whatever style is asked for; filled at once. Throws what
  // building the driver list throws.
  DriversComboBox(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                  const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);

  // Refills the list from the installed drivers and selects the first.
  void Populate();
  // Selects the entry of that name, found without regard to case; false, with the selection
  // unchanged, when there is none.
  bool SelectDriver(const std::wstring& name);
  // The "Add New" button of a driver choice: adds a printer driver to the machine through the
  // add-driver dialog, shown for the window, then refills the list and selects the first driver
  // that is new, in the spooler's order. Nothing changes when none was added; a failure is
  // logged with a box owned by the window.
  void AddNewDriver(wxWindow* window);
};
