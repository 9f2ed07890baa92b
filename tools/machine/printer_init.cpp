// The init step of the spooler: the port "FILE:" and the machine's default printer drivers,
// the drivers that the shipped drivers.json describes.
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "tools/machine/init_step.h"
#include "tools/machine/printer_errors.h"

namespace machine_tool {

namespace {

struct DefaultDriver {
  const wchar_t* name;
  platform::DWORD version;
  std::vector<std::wstring> dependentFiles;
};

// The XPS driver is a version-4 driver with an XPS pipeline, so raw copies to it go as "XPS_PASS".
const DefaultDriver kDefaultDrivers[] = {
    {L"Velloran Text", 3, {}},
    {L"Velloran PostScript", 3, {}},
    {L"Velloran XPS", 4, {L"PipelineConfig.xml"}},
    {L"Velloran PDF", 3, {}},
};

void InstallSpooler(const InitOptions&) {
  const platform::PORT_INFO_1W filePort{L"FILE:"};
  if (!platform::AddPortExW(nullptr, 1, &filePort, L"Local Port")) SpoolerFailure("cannot add the port FILE:");
  for (const auto& defaultDriver : kDefaultDrivers) {
    platform::DRIVER_INFO_3W driver;
    driver.cVersion = defaultDriver.version;
    driver.pName = defaultDriver.name;
    driver.pDependentFiles = defaultDriver.dependentFiles;
    driver.pDefaultDataType = L"RAW";
    if (!platform::AddPrinterDriverW(nullptr, driver)) {
      SpoolerFailure("cannot add the printer driver " + platform::WideToUtf8(defaultDriver.name));
    }
  }
}

const InitStep spoolerStep(30, "print spooler", InstallSpooler);

}  // namespace

}  // namespace machine_tool
