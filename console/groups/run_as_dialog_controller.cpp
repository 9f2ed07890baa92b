/*
 * Stands in front of the Run As dialog so that OK must first pass a logon test. The constructor
 * creates the dialog and pushes this object onto its handler stack, so OnOK gets the OK button
 * first. The destructor pops it again before the dialog member is destroyed.
 */
#include "console/groups/run_as_dialog_controller.h"

#include <wx/textctrl.h>
#include <wx/utils.h>

#include "base/exception.h"
#include "base/name_blanks.h"
#include "base/user.h"
#include "console/groups/group_dialog_parts.h"
#include "platform/shell/message_box.h"

// Only the OK button is caught; every other event goes on to the dialog's own handling.
wxBEGIN_EVENT_TABLE(RunAsDialogController, wxEvtHandler)
  EVT_BUTTON(wxID_OK, RunAsDialogController::OnOK)
wxEND_EVENT_TABLE()

RunAsDialogController::RunAsDialogController(wxWindow* parent) {
  dialog_.Create(parent, group_dialog::kDialogId, L"Run As", wxDefaultPosition, group_dialog::kSize,
                 group_dialog::kStyle);
  dialog_.PushEventHandler(this);
  group_dialog::MoveBesideOwner(dialog_, parent);
}

// false pops without deleting, since the dialog does not own this object. The body runs before the
// dialog_ member is destroyed.
RunAsDialogController::~RunAsDialogController() { dialog_.PopEventHandler(false); }

void RunAsDialogController::OnOK(wxCommandEvent&) {
  // The event is not skipped, so the dialog's default OK handling never runs for this click; on a
  // failed test the dialog stays open.
  if (TestLogon()) group_dialog::EndWithOk(dialog_);
}

bool RunAsDialogController::TestLogon() {
  // A blank account is refused before any logon is tried.
  if (IsBlankName(dialog_.accountText->GetValue().ToStdWstring())) {
    platform::MessageBoxW(&dialog_, L"The account is missing: enter the name of the account to run as.",
                          L"Velloran error", platform::MB_OK);
    return false;
  }
  try {
    // A wrong password may take the system a moment to refuse.
    const wxBusyCursor checking;
    // Building the user is the logon test: only whether it throws matters. It goes out of scope
    // with the busy cursor at the end of the try.
    const User user(dialog_.accountText->GetValue().ToStdWstring(), dialog_.domainText->GetValue().ToStdWstring(),
                    dialog_.passwordText->GetValue().ToStdWstring());
  } catch (const Exception&) {
    platform::MessageBoxW(&dialog_, L"Unable to logon to account, check details.", L"Velloran error", platform::MB_OK);
    return false;
  }
  // OnOK takes the place of the default OK handling, so the validation and the transfer into the
  // members happen here.
  return dialog_.Validate() && dialog_.TransferDataFromWindow();
}
