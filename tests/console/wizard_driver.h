#pragma once
// Drives the create-printer wizard as a user would, from inside its modal run: the test's
// script runs once the wizard is up, and a wizard that the script leaves open is cancelled,
// so a failing test never hangs.
#include <wx/app.h>
#include <wx/textctrl.h>

#include <functional>

#include "console/actions/actions_box.h"
#include "console/wizard/create_printer_wizard.h"
#include "console/wizard/wizard_pages.h"
#include "dialog_answerer.h"

namespace wizard_driver {

inline void Press(wxWindow* owner, int buttonId) {
  wxWindow* button = owner->FindWindow(buttonId);
  ASSERT_NE(button, nullptr) << buttonId;
  wxCommandEvent click(wxEVT_BUTTON, buttonId);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

inline void Next(CreatePrinterWizard* wizard) { Press(wizard, wxID_FORWARD); }
inline void Back(CreatePrinterWizard* wizard) { Press(wizard, wxID_BACKWARD); }

inline void TypeName(CreatePrinterWizard* wizard, const wxString& name) {
  static_cast<wxTextCtrl*>(wizard->namePage->FindWindow(WizardPage::ID_NAME))->SetValue(name);
}

// The next dialog to open is the wizard, which the script then drives.
inline void ThenDriveWizard(DialogAnswerer& answers, std::function<void(CreatePrinterWizard*)> script) {
  answers.Then([script](wxDialog* dialog) {
    auto* wizard = static_cast<CreatePrinterWizard*>(dialog);
    wxTheApp->CallAfter([wizard, script] {
      script(wizard);
      if (wizard->IsModal()) wizard->EndModal(wxID_CANCEL);
    });
    return static_cast<int>(wxID_NONE);
  });
}

}  // namespace wizard_driver
