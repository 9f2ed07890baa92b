/*
 * Creates the dialog and pushes itself onto the dialog's event handlers, so the "Add New Driver"
 * click reaches OnAddNewDriver while the controller lives. The Set methods fill the message's
 * placeholders, and the Get methods read the answer after ShowModal. The destructor pops the
 * handler, with false so that the pop does not delete the controller.
 */
#include "console/backup/driver_resolution_dialog_controller.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "base/stringtools.h"
#include "console/wizard/drivers_combo_box.h"

wxBEGIN_EVENT_TABLE(DriverResolutionDialogController, wxEvtHandler)
  EVT_BUTTON(DriverResolutionDialog::ID_ADD_NEW, DriverResolutionDialogController::OnAddNewDriver)
wxEND_EVENT_TABLE()

DriverResolutionDialogController::DriverResolutionDialogController(wxWindow* parent) {
  dialog_.Create(parent, DriverResolutionDialog::ID_DIALOG, L"Restore from backup", wxDefaultPosition, wxSize(400, 300),
                 DriverResolutionDialog::kStyle);
  dialog_.PushEventHandler(this);
}

DriverResolutionDialogController::~DriverResolutionDialogController() { dialog_.PopEventHandler(false); }

void DriverResolutionDialogController::SetPrinterName(const std::wstring& name) {
  std::wstring message = dialog_.GetMessage();
  // This works on the stored unwrapped text. Only the first "!pr!" is replaced, so a second call
  // finds no placeholder unless the text held two.
  ReplaceFirst(message, L"!pr!", name);
  dialog_.SetMessage(message);
}

void DriverResolutionDialogController::SetDriverName(const std::wstring& name) {
  std::wstring message = dialog_.GetMessage();
  ReplaceFirst(message, L"!pd!", name);
  dialog_.SetMessage(message);
  // The all-cases box has its own copy of "!pd!", so it is replaced separately from the message.
  std::wstring allCases = dialog_.allCasesBox->GetLabelText().ToStdWstring();
  ReplaceFirst(allCases, L"!pd!", name);
  dialog_.allCasesBox->SetLabelText(allCases);
  // The longer labels may need more room, so the dialog's minimum size is fitted to them again.
  dialog_.GetSizer()->SetSizeHints(&dialog_);
}

std::wstring DriverResolutionDialogController::GetDriverName() const {
  // This is the combo's current text; it is not checked here against the installed drivers.
  return dialog_.driverCombo->GetValue().ToStdWstring();
}

bool DriverResolutionDialogController::GetUseForAll() const { return dialog_.allCasesBox->GetValue(); }

void DriverResolutionDialogController::OnAddNewDriver(wxCommandEvent&) { dialog_.driverCombo->AddNewDriver(&dialog_); }
