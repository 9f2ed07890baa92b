/*
 * Adds ports, drivers and printers to the local spooler and turns each refusal into a ToolError.
 * AddLocalPort lists the ports again only when the local monitor's error code could mean either a
 * taken name or an invalid one.
 */
#include "tools/machine/printer_setup.h"

#include <algorithm>

#include "base/printer_handle.h"
#include "platform/ascii_case.h"
#include "platform/last_error.h"
#include "platform/spooler/spooler.h"
#include "tools/machine/printer_errors.h"

namespace machine_tool {

namespace {

using platform::WideToUtf8;

// Compares names with ASCII case folded, so "file:" matches an existing "FILE:". A failed listing
// throws instead of answering false.
bool PortExists(const std::wstring& name) {
  std::vector<platform::PORT_INFO_1W> ports;
  if (!platform::EnumPortsW(nullptr, ports)) SpoolerFailure("cannot list ports");
  return std::any_of(ports.begin(), ports.end(), [&](const platform::PORT_INFO_1W& port) {
    return platform::AsciiLower(port.pName) == platform::AsciiLower(name);
  });
}

}  // namespace

void AddLocalPort(const std::wstring& name) {
  const platform::PORT_INFO_1W port{name};
  if (platform::AddPortExW(nullptr, 1, &port, L"Local Port")) return;
  // The local monitor gives one code for a name that is taken and for one it cannot take.
  if (platform::GetLastError() == platform::ERROR_INVALID_PARAMETER) {
    // The failure has already happened, so this listing only decides which message to give. If the
    // listing itself fails, SpoolerFailure reports that error instead.
    if (PortExists(name)) throw ToolError{"the port " + WideToUtf8(name) + " exists already"};
    throw ToolError{"not a name a port can have: " + WideToUtf8(name) +
                    " (at most 259 characters, no comma, no control character)"};
  }
  SpoolerFailure("cannot add the port " + WideToUtf8(name));
}

void AddDriver(const std::wstring& name, platform::DWORD version, const std::vector<std::wstring>& dependentFiles) {
  platform::DRIVER_INFO_3W driver;
  driver.cVersion = version;
  driver.pName = name;
  driver.pDependentFiles = dependentFiles;
  // Drivers added here take raw data by default, matching the printers that AddPrinter makes.
  driver.pDefaultDataType = L"RAW";
  if (!platform::AddPrinterDriverW(nullptr, driver))
    SpoolerFailure("cannot add the printer driver " + WideToUtf8(name));
}

void AddPrinter(const std::wstring& name, const std::wstring& port, const std::wstring& driver) {
  platform::PRINTER_INFO_2W printer;
  printer.pPrinterName = name;
  printer.pPortName = port;
  printer.pDriverName = driver;
  // Each printer is queued and uses the one print processor with raw data.
  printer.pPrintProcessor = L"WinPrint";
  printer.pDatatype = L"RAW";
  printer.Attributes = platform::PRINTER_ATTRIBUTE_QUEUED;
  // Only whether AddPrinterW gave an open handle is checked; the handle is not kept.
  if (!PrinterHandle(platform::AddPrinterW(nullptr, printer)).IsOpen())
    SpoolerFailure("cannot add the printer " + WideToUtf8(name));
}

}  // namespace machine_tool
