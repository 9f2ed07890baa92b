/*
 * Lists the installed drivers, dropping those that drivers.json marks RequiresUI, and installs a
 * driver by name once no installed driver's name looks the same. The add-driver dialog is one
 * replaceable function shared by the whole process and guarded by a mutex.
 */
#include "engine/printing/drivers.h"

#include <algorithm>
#include <mutex>

#include "base/exception.h"
#include "base/name_blanks.h"
#include "engine/printing/driverinformation.h"
#include "platform/spooler/spooler.h"

namespace {
constexpr wchar_t kSource[] = L"drivers.cpp";

std::mutex dialogLock;
AddDriverDialog addDriverDialog;

// Returns a copy so the dialog runs after the lock is released; a dialog that calls
// SetAddDriverDialog therefore cannot deadlock on it.
AddDriverDialog CurrentDialog() {
  std::lock_guard guard(dialogLock);
  return addDriverDialog;
}

}  // namespace

DriverList::DriverList() : DriverList(GetDriverInformationPath()) {}

DriverList::DriverList(const std::wstring& driverInformationPath) {
  std::vector<platform::DRIVER_INFO_1W> drivers;
  if (!platform::EnumPrinterDriversW(nullptr, nullptr, drivers)) throw Win32Exception(22, kSource);
  // Each driver is asked about with the file read anew.
  for (const auto& driver : drivers) {
    // A throw for any driver abandons the constructor, so no partial list is ever built.
    if (!DriverInformation(driverInformationPath).RequiresUI(driver.pName)) names_.push_back(driver.pName);
  }
}

bool DriverList::Contains(const std::wstring& driverName) const {
  return std::find(names_.begin(), names_.end(), driverName) != names_.end();
}

unsigned DriverList::Count() const { return static_cast<unsigned>(names_.size()); }

AddDriverDialog SetAddDriverDialog(AddDriverDialog dialog) {
  std::lock_guard guard(dialogLock);
  // After the swap, the parameter holds the old dialog, which is then returned.
  std::swap(addDriverDialog, dialog);
  return dialog;
}

void AddPrinterDriver(platform::HWND window) {
  if (const AddDriverDialog dialog = CurrentDialog()) {
    // Any exception from the dialog is swallowed and reported through the message box below, never
    // to the caller.
    try {
      dialog(window);
      return;
    } catch (...) {
    }
  }
  platform::MessageBoxW(nullptr,
                        L"Unable to launch the 'Add Printer Driver Wizard' on this platform, manual installation "
                        L"required.",
                        L"Message", platform::MB_OK);
}

void InstallPrinterDriver(const std::wstring& driverName) {
  // The spooler takes a name that only looks like an installed one for another driver, which
  // would then stand in every list as a second one of the same name.
  std::vector<platform::DRIVER_INFO_1W> installed;
  if (!platform::EnumPrinterDriversW(nullptr, nullptr, installed)) throw Win32Exception(148, kSource);
  // This check covers the installed drivers only when the list is read; a driver added between the
  // listing and AddPrinterDriverW is not seen.
  for (const auto& driver : installed) {
    if (NamesLookTheSame(driver.pName, driverName)) {
      throw Win32Exception(platform::ERROR_PRINTER_DRIVER_ALREADY_INSTALLED, 149, kSource);
    }
  }
  platform::DRIVER_INFO_3W driver;
  driver.cVersion = 3;
  driver.pName = driverName;
  if (!platform::AddPrinterDriverW(nullptr, driver)) throw Win32Exception(150, kSource);
}
