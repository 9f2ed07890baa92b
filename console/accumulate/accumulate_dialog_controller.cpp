/*
 * Drives the accumulate dialog by pushing itself onto the dialog's handler stack in the
 * constructor, so its table sees the dialog's events first. The destructor pops it without
 * deleting it, before the member dialog is destroyed. On init it fills the controls and greys out
 * unchecked triggers, and each trigger click repeats that greying. OK runs CheckSettings and ends
 * the dialog only when the check passes.
 */
#include "console/accumulate/accumulate_dialog_controller.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "console/accumulate/trigger_entries.h"
#include "console/actions/actions_box.h"
#include "console/groups/group_dialog_parts.h"

wxBEGIN_EVENT_TABLE(AccumulateDialogController, wxEvtHandler)
  EVT_CHECKBOX(AccumulateDialog::ID_TIMEOUT_CHECK, AccumulateDialogController::OnTriggerClicked)
  EVT_CHECKBOX(AccumulateDialog::ID_SIZE_CHECK, AccumulateDialogController::OnTriggerClicked)
  EVT_CHECKBOX(AccumulateDialog::ID_SEARCH_CHECK, AccumulateDialogController::OnTriggerClicked)
  EVT_INIT_DIALOG(AccumulateDialogController::OnInitDialog)
  EVT_BUTTON(wxID_OK, AccumulateDialogController::OnOK)
wxEND_EVENT_TABLE()

AccumulateDialogController::AccumulateDialogController(wxWindow* parent) {
  dialog_.Create(parent, AccumulateDialog::ID_DIALOG, L"Accumulate", wxDefaultPosition, group_dialog::kSize,
                 group_dialog::kStyle | wxTAB_TRAVERSAL);
  dialog_.PushEventHandler(this);
}

AccumulateDialogController::~AccumulateDialogController() { dialog_.PopEventHandler(false); }

// This reads the check boxes as shown, not the bound flags, which are only filled when the
// settings pass on OK.
void AccumulateDialogController::EnableControls() {
  const bool timeout = dialog_.timeoutCheck->GetValue();
  const bool size = dialog_.sizeCheck->GetValue();
  const bool search = dialog_.searchCheck->GetValue();
  dialog_.timeoutText->Enable(timeout);
  dialog_.sizeText->Enable(size);
  dialog_.unitChoice->Enable(size);
  dialog_.searchText->Enable(search);
  dialog_.searchTypeChoice->Enable(search);
}

bool AccumulateDialogController::CheckSettings() {
  TriggerEntries entries;
  entries.timeout = dialog_.timeoutCheck->GetValue();
  // The raw control texts are checked because the validators have not yet moved anything into the
  // dialog's fields.
  entries.timeoutText = dialog_.timeoutText->GetValue().ToStdWstring();
  entries.size = dialog_.sizeCheck->GetValue();
  entries.sizeText = dialog_.sizeText->GetValue().ToStdWstring();
  entries.search = dialog_.searchCheck->GetValue();
  entries.searchText = dialog_.searchText->GetValue().ToStdWstring();
  entries.actionCount = dialog_.actionsBox->GetActions().Count();
  const std::wstring problem = CheckTriggerEntries(entries);
  if (!problem.empty()) return group_dialog::Refuse(dialog_, problem);
  // The validators validate and transfer only after the trigger checks have passed.
  return dialog_.Validate() && dialog_.TransferDataFromWindow();
}

void AccumulateDialogController::OnTriggerClicked(wxCommandEvent&) { EnableControls(); }

void AccumulateDialogController::OnInitDialog(wxInitDialogEvent&) {
  // The dialog's own initialisation first, so that the check boxes show the values the action
  // handed in before the controls follow them.
  dialog_.TransferDataToWindow();
  dialog_.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EnableControls();
}

void AccumulateDialogController::OnOK(wxCommandEvent&) {
  // The OK event is not skipped, so the dialog's default OK handling never runs and a failed check
  // keeps the dialog open.
  if (CheckSettings()) group_dialog::EndWithOk(dialog_);
}
