#pragma once
// Owns the Run As dialog and stands first among its event handlers: its OK button first logs the
// account on with the entries as typed, so that a group cannot be confirmed with an account that
// cannot log on.
#include <wx/event.h>

#include "console/groups/run_as_dialog.h"

class RunAsDialogController : public wxEvtHandler {
 public:
  // Creates the dialog "Run As" for the parent and moves it beside the window that holds the
  // parent.
  explicit RunAsDialogController(wxWindow* parent);
  ~RunAsDialogController() override;
  RunAsDialogController(const RunAsDialogController&) = delete;
  RunAsDialogController& operator=(const RunAsDialogController&) = delete;

  RunAsDialog& GetDialog() { return dialog_; }
  // wxID_OK only after the logon test passed; wxID_CANCEL otherwise.
  int ShowModal() { return dialog_.ShowModal(); }

  // Ends the dialog with wxID_OK when the logon test passes; otherwise the dialog stays open with
  // the entries as typed.
  void OnOK(wxCommandEvent& event);
  // Logs the account on with the texts of the fields and logs it off again; a failure is shown
  // in a box owned by the dialog. Then the dialog's validation and transfer.
  bool TestLogon();

 private:
  RunAsDialog dialog_;

  wxDECLARE_EVENT_TABLE();
};
