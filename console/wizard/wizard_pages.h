#pragma once
// The three pages of the create-printer wizard: the printer's name, its driver and its
// actions. Each moves its answer between its controls and a member through validators.
#include <wx/wizard.h>

#include <string>

class ActionsBox;
class DriversComboBox;

class WizardPage : public wxWizardPageSimple {
  wxDECLARE_DYNAMIC_CLASS(WizardPage);

 public:
  enum : int { ID_NAME = 10036 };

  WizardPage() = default;
  explicit WizardPage(wxWizard* parent) { Create(parent); }
  bool Create(wxWizard* parent);

  std::wstring printerName;

 private:
  void CreateControls();
};

class WizardPage1 : public wxWizardPageSimple {
  wxDECLARE_DYNAMIC_CLASS(WizardPage1);

 public:
  enum : int { ID_DRIVERS = 10037, ID_ADD_NEW = 10038 };

  WizardPage1() = default;
  // Throws what building the driver list throws.
  explicit WizardPage1(wxWizard* parent) { Create(parent); }
  bool Create(wxWizard* parent);

  std::wstring driverName;
  DriversComboBox* drivers = nullptr;

 private:
  void CreateControls();
};

class WizardPage2 : public wxWizardPageSimple {
  wxDECLARE_DYNAMIC_CLASS(WizardPage2);

 public:
  WizardPage2() = default;
  explicit WizardPage2(wxWizard* parent) { Create(parent); }
  bool Create(wxWizard* parent);

  ActionsBox* actions = nullptr;

 private:
  void CreateControls();
};
