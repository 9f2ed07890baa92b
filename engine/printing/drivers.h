#pragma once
// The printer drivers a virtual printer may use, and the command that adds a driver to the
// machine.
#include <functional>
#include <string>
#include <vector>

#include "platform/shell/message_box.h"

// The installed drivers, in the spooler's order, less those that drivers.json marks
// "RequiresUI". Throws what DriverInformation throws, once per installed driver read.
class DriverList {
 public:
  DriverList();
  // With the driver list file at the given Windows path.
  explicit DriverList(const std::wstring& driverInformationPath);
  // The whole name, compared case-sensitively.
  bool Contains(const std::wstring& driverName) const;
  unsigned Count() const;
  const std::vector<std::wstring>& Names() const { return names_; }

 private:
  std::vector<std::wstring> names_;
};

// The console's dialog that adds a named driver to the machine (with InstallPrinterDriver). It
// is shown for the window, keeps the window disabled while it runs, and returns when it has
// closed.
using AddDriverDialog = std::function<void(platform::HWND window)>;
// Installs the dialog for the process (null removes it); returns the one it replaces.
AddDriverDialog SetAddDriverDialog(AddDriverDialog dialog);

// Runs the installed dialog for the window. Never throws: without a dialog, or when it fails,
// the box "Unable to launch the 'Add Printer Driver Wizard' on this platform, manual
// installation required." (caption "Message") is the report.
void AddPrinterDriver(platform::HWND window);

// Adds a driver of that name to the machine: a plain driver, without files of its own.
// Throws Win32Exception when the spooler refuses it, and with
// ERROR_PRINTER_DRIVER_ALREADY_INSTALLED when an installed driver's name looks the same.
void InstallPrinterDriver(const std::wstring& driverName);
