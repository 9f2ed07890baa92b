/*
 * Fills a combo box from the installed drivers, and after the add-driver dialog refills it and
 * selects whichever driver appeared.
 */
#include "console/wizard/drivers_combo_box.h"

#include <exception>

#include "base/exception.h"
#include "base/log.h"
#include "engine/printing/drivers.h"

DriversComboBox::DriversComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& position,
                                 const wxSize& size, long)
    : wxComboBox(parent, id, value, position, size, 0, nullptr, wxCB_READONLY | wxCB_SORT) {
  Populate();
}

void DriversComboBox::Populate() {
  Clear();
  const DriverList drivers;
  for (const auto& name : drivers.Names()) Append(name);
  if (GetCount() > 0) SetSelection(0);
}

bool DriversComboBox::SelectDriver(const std::wstring& name) {
  const int entry = FindString(name, false);
  if (entry == wxNOT_FOUND) return false;
  SetSelection(entry);
  return true;
}

void DriversComboBox::AddNewDriver(wxWindow* window) {
  std::wstring problem;
  try {
    const DriverList before;
    AddPrinterDriver(window);
    const DriverList after;
    // Only counts are compared: when the dialog added nothing, the list and its selection stay as
    // they were.
    if (after.Count() <= before.Count()) return;
    Populate();
    // The first name, in the order after.Names() gives, that the earlier list lacks is selected.
    for (const auto& name : after.Names()) {
      if (!before.Contains(name)) {
        SelectDriver(name);
        break;
      }
    }
    return;
  } catch (const Exception& error) {
    problem = error.GetMessage();
  } catch (const std::exception& error) {
    problem = wxString(error.what()).ToStdWstring();
  }
  Log::Instance().Error(problem, true, window);
}
