/*
 * Builds the create-printer wizard. The three pages are added to the page area sizer and chained
 * name, driver, actions, and Run starts the wizard from the first wizard page among its children.
 */
#include "console/wizard/create_printer_wizard.h"

#include <wx/sizer.h>

#include "console/wizard/wizard_pages.h"

wxIMPLEMENT_DYNAMIC_CLASS(CreatePrinterWizard, wxWizard);

bool CreatePrinterWizard::Create(wxWindow* parent, wxWindowID id, const wxPoint& position) {
  // These extra styles must be set before wxWizard::Create. Recursive validation also reaches the
  // validators of the pages' controls, and the last flag shows the help button.
  SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY | wxWS_EX_BLOCK_EVENTS | wxWIZARD_EX_HELPBUTTON);
  if (!wxWizard::Create(parent, id, L"Create New Virtual Printer", wxNullBitmap, position,
                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)) {
    return false;
  }
  CreateControls();
  return true;
}

void CreatePrinterWizard::CreateControls() {
  namePage = new WizardPage(this);
  driverPage = new WizardPage1(this);
  actionsPage = new WizardPage2(this);
  // Adding every page to the page area sizer lets the wizard size itself to the largest page.
  GetPageAreaSizer()->Add(namePage);
  GetPageAreaSizer()->Add(driverPage);
  GetPageAreaSizer()->Add(actionsPage);
  wxWizardPageSimple::Chain(namePage, driverPage);
  wxWizardPageSimple::Chain(driverPage, actionsPage);
}

bool CreatePrinterWizard::Run() {
  // Wizard buttons are not pages, so the first page child found is namePage, which was created
  // first; with no page, Run returns false.
  for (wxWindow* child : GetChildren()) {
    if (auto* first = dynamic_cast<wxWizardPage*>(child)) return RunWizard(first);
  }
  return false;
}
