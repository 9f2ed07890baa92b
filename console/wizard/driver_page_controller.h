#pragma once
// The driver page's "Add New" button, for one run of the wizard: adds a printer driver to the
// machine and selects the driver that was added.
#include <wx/event.h>

class DriversComboBox;
class wxWindow;

class DriverPageController : public wxEvtHandler {
 public:
  DriverPageController(wxWindow* driverPage, DriversComboBox* drivers) : page(driverPage), drivers(drivers) {}

 private:
  void OnAddNewDriver(wxCommandEvent& event);

  wxWindow* page;
  DriversComboBox* drivers;

  wxDECLARE_EVENT_TABLE();
};
