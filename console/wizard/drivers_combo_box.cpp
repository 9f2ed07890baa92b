#include "console/wizard/drivers_combo_box.h"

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
