#pragma once
// A printer opened by the tool; a printer that cannot be opened is reported with its name.
#include <string>

#include "base/printer_handle.h"
#include "platform/codepage.h"
#include "platform/spooler/spooler.h"
#include "tools/machine/printer_errors.h"

namespace machine_tool {

// access: PRINTER_ACCESS_USE to print and read; more only for administrators.
inline PrinterHandle OpenPrinter(const std::string& name, platform::DWORD access = platform::PRINTER_ACCESS_USE) {
  const platform::PRINTER_DEFAULTSW defaults{L"", std::nullopt, access};
  PrinterHandle printer;
  if (printer.Open(platform::Utf8ToWide(name), &defaults) != platform::ERROR_SUCCESS)
    SpoolerFailure("cannot open the printer " + name);
  return printer;
}

}  // namespace machine_tool
