/*
 * Walks the restored ports and asks for a replacement for each driver that is missing from the
 * installed list.
 */
#include "console/backup/resolve_missing_drivers.h"

#include <wx/defs.h>

#include "console/backup/driver_resolution_dialog_controller.h"
#include "engine/config/settings.h"
#include "engine/printing/drivers.h"

bool ResolveMissingDrivers(Settings& settings, wxWindow* parent) {
  // The installed list is read once. A driver added with "Add New Driver" during the questions is
  // therefore not seen when later ports are checked.
  const DriverList installed;
  auto& ports = settings.ports.portList;
  for (auto port = ports.begin(); port != ports.end(); ++port) {
    if (installed.Contains((*port)->driverName)) continue;
    // A new dialog for each question, so its placeholders start unfilled.
    DriverResolutionDialogController question(parent);
    question.SetPrinterName((*port)->GetName());
    question.SetDriverName((*port)->driverName);
    if (question.ShowModal() != wxID_OK) return false;
    const std::wstring chosen = question.GetDriverName();
    if (!question.GetUseForAll()) {
      (*port)->driverName = chosen;
      continue;
    }
    // The missing name is copied first, because the loop starts at this port and overwrites its
    // name. Comparing later ports with (*port)->driverName would then compare them with the chosen
    // driver.
    const std::wstring missing = (*port)->driverName;
    for (auto later = port; later != ports.end(); ++later) {
      if ((*later)->driverName == missing) (*later)->driverName = chosen;
    }
  }
  return true;
}
