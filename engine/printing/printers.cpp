/*
 * Lists and changes the machine's printers and pipe ports through the spooler. LocalPrinters is
 * the one enumeration of local printers: GetPrinters filters it by port and sorts the names, and
 * FindUnusedPipePorts compares it with GetPipePorts. The ThrowSite argument only chooses what a
 * failed listing reports.
 */
#include "engine/printing/printers.h"

#include <algorithm>

#include "base/exception.h"
#include "base/stringtools.h"
#include "engine/printing/smartprinterhandle.h"
#include "platform/codepage.h"
#include "platform/spooler/names.h"
#include "platform/spooler/spooler.h"

namespace {

constexpr wchar_t kSource[] = L"printers.cpp";

}  // namespace

std::vector<platform::PRINTER_INFO_2W> LocalPrinters(ThrowSite site) {
  std::vector<platform::PRINTER_INFO_2W> printers;
  if (!platform::EnumPrintersW(platform::PRINTER_ENUM_LOCAL, nullptr, printers))
    throw Win32Exception(site.line, site.sourceFile);
  return printers;
}

std::vector<std::wstring> GetPrinters(bool virtualOnly) {
  std::vector<std::wstring> names;
  for (const auto& printer : LocalPrinters({40, kSource})) {
    if (!virtualOnly || IsVirtualPrinterPort(printer.pPortName)) names.push_back(printer.pPrinterName);
  }
  // Comparing UTF-16 rather than wchar_t values matters where wchar_t is 32-bit: U+1F600 becomes
  // D83D DE00 and sorts before U+FF01, the reverse of their code point order.
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return platform::WideToUtf16(a) < platform::WideToUtf16(b);
  });
  return names;
}

bool IsXpsPipelineDriver(const wchar_t* printer) {
  const SmartPrinterHandle handle(printer, platform::PRINTER_ACCESS_USE);
  platform::DRIVER_INFO_3W driver;
  if (!platform::GetPrinterDriverW(handle.Get(), nullptr, driver)) return false;
  // A case-insensitive substring match, so a file named "MyPipelineConfig.xml" counts as well.
  return std::any_of(driver.pDependentFiles.begin(), driver.pDependentFiles.end(), [](const std::wstring& file) {
    return ToLower(file).find(L"pipelineconfig.xml") != std::wstring::npos;
  });
}

void RenamePrinter(const std::wstring& oldName, const std::wstring& newName) {
  SmartPrinterHandle printer(oldName.c_str(), platform::PRINTER_ALL_ACCESS);
  printer.Rename(newName.c_str());
  // The handle closes before returning; the destructor's later Close then does nothing.
  printer.Close();
}

std::vector<std::wstring> GetPipePorts(ThrowSite site) {
  std::vector<platform::PORT_INFO_2W> ports;
  if (!platform::EnumPortsW(nullptr, ports)) throw Win32Exception(site.line, site.sourceFile);
  std::vector<std::wstring> names;
  for (auto& port : ports) {
    // The monitor name must equal "Local Monitor" exactly. Names are moved out because the listing
    // is dropped afterwards.
    if (port.pMonitorName == L"Local Monitor" && IsVirtualPrinterPort(port.pPortName)) {
      names.push_back(std::move(port.pPortName));
    }
  }
  return names;
}

std::vector<std::wstring> FindUnusedPipePorts() {
  const std::vector<std::wstring> pipePorts = GetPipePorts({849, L"mainframecontroller.cpp"});
  std::vector<std::wstring> portsInUse;
  for (const auto& printer : LocalPrinters({40, kSource})) {
    // A printer's port text may name several ports, and each of them counts as in use.
    for (auto& port : platform::spooler::SplitPortList(printer.pPortName)) portsInUse.push_back(std::move(port));
  }
  std::vector<std::wstring> unused;
  for (const auto& port : pipePorts) {
    const bool used = std::any_of(portsInUse.begin(), portsInUse.end(),
                                  [&](const std::wstring& inUse) { return platform::spooler::SameName(inUse, port); });
    if (!used) unused.push_back(port);
  }
  return unused;
}
