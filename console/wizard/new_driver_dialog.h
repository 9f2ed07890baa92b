#pragma once
// The console's dialog that adds a printer driver to the machine: this machine has no driver
// packages to install, so the driver is named and added as a plain driver.
#include <wx/dialog.h>

#include <string>

class NewDriverDialog : public wxDialog {
 public:
  enum : int { ID_DIALOG = 10107, ID_NAME = 10108 };

  explicit NewDriverDialog(wxWindow* parent);

  std::wstring GetDriverName() const;

 private:
  void OnOk(wxCommandEvent& event);

  wxDECLARE_EVENT_TABLE();
};

// Installs the dialog as the one that the add-printer-driver command runs.
void InstallNewDriverDialog();
