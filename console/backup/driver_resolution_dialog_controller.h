#pragma once
// Owns the driver question of a restore for one missing driver, fills its placeholders and
// stands first among its event handlers, where its "Add New Driver" button is handled.
#include <wx/event.h>

#include <string>

#include "console/backup/driver_resolution_dialog.h"

class DriverResolutionDialogController : public wxEvtHandler {
 public:
  // Creates the dialog "Restore from backup" for the parent.
  explicit DriverResolutionDialogController(wxWindow* parent);
  ~DriverResolutionDialogController() override;
  DriverResolutionDialogController(const DriverResolutionDialogController&) = delete;
  DriverResolutionDialogController& operator=(const DriverResolutionDialogController&) = delete;

  DriverResolutionDialog& GetDialog() { return dialog_; }

  // Puts the printer's name in the place of the first "!pr!" of the message.
  void SetPrinterName(const std::wstring& name);
  // Puts the driver's name in the place of the first "!pd!" of the message, then of the
  // all-cases box, and fits the dialog to them.
  void SetDriverName(const std::wstring& name);
  // The id of the button that closed the dialog: wxID_OK or wxID_CANCEL.
  int ShowModal() { return dialog_.ShowModal(); }
  // The chosen driver, as the combo shows it.
  std::wstring GetDriverName() const;
  bool GetUseForAll() const;

  void OnAddNewDriver(wxCommandEvent& event);

 private:
  DriverResolutionDialog dialog_;

  wxDECLARE_EVENT_TABLE();
};
