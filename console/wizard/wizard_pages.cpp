/*
 * Builds the wizard's three pages, each in the same order: the page is created, its controls go
 * inside a headed static box, and the page is fitted to them. Validators bind the name text to
 * printerName and the driver combo box to driverName, so the validators' transfers move the
 * answers. The actions box keeps no validator and is reached through its pointer instead.
 */
#include "console/wizard/wizard_pages.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <functional>

#include "console/actions/actions_box.h"
#include "console/controls/combo_validators.h"
#include "console/wizard/drivers_combo_box.h"
#include "console/wizard/printer_name_validator.h"

namespace {

// Every page is a static box with the page's heading around its controls.
wxStaticBoxSizer* CreatePageSizer(wxWizardPageSimple* page, const wchar_t* heading) {
  auto* box = new wxStaticBox(page, wxID_ANY, heading);
  auto* sizer = new wxStaticBoxSizer(box, wxVERTICAL);
  page->SetSizer(sizer);
  return sizer;
}

// Creates the page with its controls, sized to fit them.
bool CreatePage(wxWizardPageSimple* page, wxWizard* parent, const std::function<void()>& createControls) {
  // Set before Create so that validating the page also reaches the controls inside the static box,
  // not just the box.
  page->SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
  // Created with no previous or next page and no bitmap; when this fails, no controls are built
  // and false is returned.
  if (!page->wxWizardPageSimple::Create(parent, nullptr, nullptr, wxNullBitmap)) return false;
  createControls();
  // Fit runs only once the controls exist, so the page is sized to them.
  page->GetSizer()->Fit(page);
  return true;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(WizardPage, wxWizardPageSimple);

bool WizardPage::Create(wxWizard* parent) {
  return CreatePage(this, parent, [this] { CreateControls(); });
}

void WizardPage::CreateControls() {
  wxStaticBoxSizer* sizer = CreatePageSizer(this, L"Printer Name");
  // Parented to the static box, as the box sizer's controls are; the validator copies the text to
  // and from printerName.
  auto* name = new wxTextCtrl(sizer->GetStaticBox(), ID_NAME, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                              PrinterNameValidator(&printerName));
  sizer->Add(name, 0, wxEXPAND | wxALL, 5);
}

wxIMPLEMENT_DYNAMIC_CLASS(WizardPage1, wxWizardPageSimple);

bool WizardPage1::Create(wxWizard* parent) {
  return CreatePage(this, parent, [this] { CreateControls(); });
}

void WizardPage1::CreateControls() {
  wxStaticBoxSizer* sizer = CreatePageSizer(this, L"Printer Driver");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(row, 0, wxEXPAND | wxALL, 0);
  wxWindow* box = sizer->GetStaticBox();
  // A throw from building the driver list escapes Create, and with it the page's constructor.
  drivers = new DriversComboBox(box, ID_DRIVERS, wxEmptyString, wxDefaultPosition, wxSize(100, 20));
  drivers->SetValidator(ComboBoxNotEmptyValidator(&driverName));
  row->Add(drivers, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // This button's clicks are not handled on the page: DriverPageController's event table answers
  // ID_ADD_NEW.
  row->Add(new wxButton(box, ID_ADD_NEW, L"Add New"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

wxIMPLEMENT_DYNAMIC_CLASS(WizardPage2, wxWizardPageSimple);

bool WizardPage2::Create(wxWizard* parent) {
  return CreatePage(this, parent, [this] { CreateControls(); });
}

void WizardPage2::CreateControls() {
  wxStaticBoxSizer* sizer = CreatePageSizer(this, L"Printer Actions");
  actions = new ActionsBox(sizer->GetStaticBox(), ActionsBox::ID_BOX, wxDefaultPosition, wxSize(600, 400));
  sizer->Add(actions, 1, wxEXPAND, 0);
}
