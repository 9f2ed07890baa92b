#include "console/wizard/driver_page_controller.h"

#include <algorithm>
#include <exception>

#include "base/exception.h"
#include "base/log.h"
#include "console/wizard/drivers_combo_box.h"
#include "console/wizard/wizard_pages.h"
#include "engine/printing/drivers.h"

wxBEGIN_EVENT_TABLE(DriverPageController, wxEvtHandler)
  EVT_BUTTON(WizardPage1::ID_ADD_NEW, DriverPageController::OnAddNewDriver)
wxEND_EVENT_TABLE()

void DriverPageController::OnAddNewDriver(wxCommandEvent&) {
  std::wstring problem;
  try {
    const DriverList before;
    AddPrinterDriver(page);
    const DriverList after;
    if (after.Count() <= before.Count()) return;
    drivers->Populate();
    // The first driver that is new, in the spooler's order.
    for (const auto& name : after.Names()) {
      if (!before.Contains(name)) {
        drivers->SelectDriver(name);
        break;
      }
    }
    return;
  } catch (const Exception& error) {
    problem = error.GetMessage();
  } catch (const std::exception& error) {
    problem = wxString(error.what()).ToStdWstring();
  }
  Log::Instance().Error(problem, true, page);
}
