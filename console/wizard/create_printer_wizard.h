#pragma once
// The create-printer wizard's window: the name, driver and actions pages, chained in that
// order. It changes nothing itself; the printer commands read its answers after Finish.
#include <wx/wizard.h>

class WizardPage;
class WizardPage1;
class WizardPage2;

class CreatePrinterWizard : public wxWizard {
  wxDECLARE_DYNAMIC_CLASS(CreatePrinterWizard);

 public:
  enum : int { ID_WIZARD = 10017 };

  CreatePrinterWizard() = default;
  // Throws what building the driver list throws.
  bool Create(wxWindow* parent, wxWindowID id = ID_WIZARD, const wxPoint& position = wxDefaultPosition);

  // Runs the wizard modally from its first page; true when it ended with Finish.
  bool Run();

  WizardPage* namePage = nullptr;
  WizardPage1* driverPage = nullptr;
  WizardPage2* actionsPage = nullptr;

 private:
  void CreateControls();
};
