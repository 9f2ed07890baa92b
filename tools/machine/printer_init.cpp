// The init step of the spooler: the port "FILE:", the machine's default printer drivers (those
// that the shipped drivers.json describes) and two ordinary printers, each on a file port of
// its own; the first is the machine's default printer.
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "tools/machine/init_step.h"
#include "tools/machine/printer_errors.h"
#include "tools/machine/printer_setup.h"

namespace machine_tool {

namespace {

struct DefaultDriver {
  const wchar_t* name;
  platform::DWORD version;
  std::vector<std::wstring> dependentFiles;
};

// One of each kind that the system treats apart: text, plain, XPS (a version-4 driver with an
// XPS pipeline, so raw copies to it go as "XPS_PASS"), PDF, and one that needs its own user
// interface and so is never offered for a virtual printer.
const DefaultDriver kDefaultDrivers[] = {
    {L"Velloran Text", 3, {}}, {L"Velloran PostScript", 3, {}}, {L"Velloran XPS", 4, {L"PipelineConfig.xml"}},
    {L"Velloran PDF", 3, {}},  {L"Velloran Fax", 3, {}},
};

struct DefaultPrinter {
  const wchar_t* name;
  const wchar_t* port;
  const wchar_t* driver;
};

const DefaultPrinter kDefaultPrinters[] = {
    {L"Office", L"OFFICE:", L"Velloran PostScript"},
    {L"Drafts", L"DRAFTS:", L"Velloran Text"},
};

void InstallSpooler(const InitOptions&) {
  AddLocalPort(L"FILE:");
  for (const auto& driver : kDefaultDrivers) AddDriver(driver.name, driver.version, driver.dependentFiles);
  for (const auto& printer : kDefaultPrinters) {
    AddLocalPort(printer.port);
    AddPrinter(printer.name, printer.port, printer.driver);
  }
  if (!platform::SetDefaultPrinterW(kDefaultPrinters[0].name)) SpoolerFailure("cannot set the default printer");
}

const InitStep spoolerStep(30, "print spooler", InstallSpooler);

}  // namespace

}  // namespace machine_tool
