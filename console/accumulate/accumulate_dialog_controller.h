#pragma once
// Owns the accumulate dialog and stands first among its event handlers: it keeps the controls
// of unchecked triggers greyed out and lets OK close the dialog only when a trigger is on, the
// checked triggers' values hold, and there is an action to receive the jobs.
#include <wx/event.h>

#include "console/accumulate/accumulate_dialog.h"

class AccumulateDialogController : public wxEvtHandler {
 public:
  // Creates the dialog "Accumulate" for the parent.
  explicit AccumulateDialogController(wxWindow* parent);
  ~AccumulateDialogController() override;
  AccumulateDialogController(const AccumulateDialogController&) = delete;
  AccumulateDialogController& operator=(const AccumulateDialogController&) = delete;

  AccumulateDialog& GetDialog() { return dialog_; }
  int ShowModal() { return dialog_.ShowModal(); }

  // Each trigger's controls are enabled exactly while its check box is checked.
  void EnableControls();
  // The first failing check is shown in a box owned by the dialog; then the validators move the
  // controls into the dialog's values.
  bool CheckSettings();

 private:
  void OnTriggerClicked(wxCommandEvent& event);
  void OnInitDialog(wxInitDialogEvent& event);
  void OnOK(wxCommandEvent& event);

  AccumulateDialog dialog_;

  wxDECLARE_EVENT_TABLE();
};
