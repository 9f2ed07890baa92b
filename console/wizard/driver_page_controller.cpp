/*
 * Routes clicks of the driver page's Add New button to the page's driver combo box, which runs the
 * add-driver dialog over that page.
 */
#include "console/wizard/driver_page_controller.h"

#include "console/wizard/drivers_combo_box.h"
#include "console/wizard/wizard_pages.h"

wxBEGIN_EVENT_TABLE(DriverPageController, wxEvtHandler)
  EVT_BUTTON(WizardPage1::ID_ADD_NEW, DriverPageController::OnAddNewDriver)
wxEND_EVENT_TABLE()

void DriverPageController::OnAddNewDriver(wxCommandEvent&) { drivers->AddNewDriver(page); }
