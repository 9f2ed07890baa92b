// Printer drivers: enumerate, read a printer's driver, add.
#include "platform/last_error.h"
#include "platform/spooler/driver_table.h"
#include "platform/spooler/names.h"
#include "platform/spooler/printer_handle.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_store.h"

namespace platform {

using namespace spooler;

namespace {

// A null or empty environment means this machine's drivers. Any other value must match
// kDriverEnvironment under SameName.
bool IsThisEnvironment(const wchar_t* environment) {
  return environment == nullptr || *environment == L'\0' || SameName(environment, kDriverEnvironment);
}

// The first six level-3 fields are copied by position, so this brace order must follow the member
// order of DRIVER_INFO_2W.
DRIVER_INFO_2W Level2(const DRIVER_INFO_3W& driver) {
  return {driver.cVersion, driver.pName, driver.pEnvironment, driver.pDriverPath, driver.pDataFile, driver.pConfigFile};
}

// The driver table joins these names with newlines. A name holding a line break would come back as
// two names, and an empty name could vanish on reading, so both are refused.
bool IsValidFileList(const std::vector<std::wstring>& files) {
  for (const auto& file : files) {
    if (file.empty() || file.find_first_of(L"\r\n") != std::wstring::npos) return false;
  }
  return true;
}

}  // namespace

// The output is cleared first, so any failure leaves it empty. The server and environment are
// checked before the store is touched.
BOOL EnumPrinterDriversW(const wchar_t* serverName, const wchar_t* environment, std::vector<DRIVER_INFO_3W>& drivers) {
  drivers.clear();
  if (!IsLocalServer(serverName)) return Fail(ERROR_INVALID_NAME, 0);
  if (!IsThisEnvironment(environment)) return Fail(ERROR_INVALID_ENVIRONMENT, 0);
  return SpoolerLookup([&](sqlite3* db) { drivers = AllDrivers(db); });
}

// The lower levels reuse the level-3 read, so they share its checks and error codes.
BOOL EnumPrinterDriversW(const wchar_t* serverName, const wchar_t* environment, std::vector<DRIVER_INFO_2W>& drivers) {
  drivers.clear();
  std::vector<DRIVER_INFO_3W> full;
  if (!EnumPrinterDriversW(serverName, environment, full)) return 0;
  for (const auto& driver : full) drivers.push_back(Level2(driver));
  return 1;
}

BOOL EnumPrinterDriversW(const wchar_t* serverName, const wchar_t* environment, std::vector<DRIVER_INFO_1W>& drivers) {
  drivers.clear();
  std::vector<DRIVER_INFO_3W> full;
  if (!EnumPrinterDriversW(serverName, environment, full)) return 0;
  // The names are moved out because the level-3 list is discarded afterwards.
  for (auto& driver : full) drivers.push_back({std::move(driver.pName)});
  return 1;
}

// The printer record's driver name selects the row. If no driver of that name is stored, the call
// fails with ERROR_UNKNOWN_PRINTER_DRIVER.
BOOL GetPrinterDriverW(HANDLE printer, const wchar_t* environment, DRIVER_INFO_3W& driver) {
  if (!IsThisEnvironment(environment)) return Fail(ERROR_INVALID_ENVIRONMENT, 0);
  return OnPrinter(printer, false, [&](sqlite3* db, PrinterHandle&, const PrinterRecord& record) {
    const auto found = FindDriver(db, record.info.pDriverName);
    if (!found) Refuse(ERROR_UNKNOWN_PRINTER_DRIVER);
    driver = *found;
  });
}

BOOL GetPrinterDriverW(HANDLE printer, const wchar_t* environment, DRIVER_INFO_2W& driver) {
  DRIVER_INFO_3W full;
  if (!GetPrinterDriverW(printer, environment, full)) return 0;
  driver = Level2(full);
  return 1;
}

BOOL AddPrinterDriverW(const wchar_t* serverName, const DRIVER_INFO_3W& driver) {
  if (!IsLocalServer(serverName)) return Fail(ERROR_INVALID_NAME, 0);
  if (!IsThisEnvironment(driver.pEnvironment.c_str())) return Fail(ERROR_INVALID_ENVIRONMENT, 0);
  // Input is validated in a fixed order: server, environment, administrator rights, then the name
  // and file list. Each failure sets its own error.
  if (!IsPrinterAdministrator()) return Fail(ERROR_ACCESS_DENIED, 0);
  if (driver.pName.empty() || HasControlCharacter(driver.pName) || !IsValidFileList(driver.pDependentFiles))
    return Fail(ERROR_INVALID_PARAMETER, 0);
  // The existence check and the insert run within one SpoolerWrite call, so StoreDriver is reached
  // only for a name not yet stored.
  return SpoolerWrite([&](sqlite3* db) {
    if (FindDriver(db, driver.pName)) Refuse(ERROR_PRINTER_DRIVER_ALREADY_INSTALLED);
    StoreDriver(db, driver);
  });
}

}  // namespace platform
