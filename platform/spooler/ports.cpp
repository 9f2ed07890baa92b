// Ports: enumerate, add through the local monitor, delete.
#include "platform/kernel/library.h"
#include "platform/last_error.h"
#include "platform/spooler/names.h"
#include "platform/spooler/port_table.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_store.h"

namespace platform {

using namespace spooler;

// Lists only this machine's ports, and ports stays empty on failure; the result is whatever
// SpoolerLookup reports.
BOOL EnumPortsW(const wchar_t* serverName, std::vector<PORT_INFO_2W>& ports) {
  ports.clear();
  if (!IsLocalServer(serverName)) return Fail(ERROR_INVALID_NAME, 0);
  return SpoolerLookup([&](sqlite3* db) { ports = AllPorts(db); });
}

// Level 1 is built from level 2 by keeping only the name; a failure leaves the list empty.
BOOL EnumPortsW(const wchar_t* serverName, std::vector<PORT_INFO_1W>& ports) {
  ports.clear();
  std::vector<PORT_INFO_2W> full;
  if (!EnumPortsW(serverName, full)) return 0;
  for (auto& port : full) ports.push_back({std::move(port.pPortName)});
  return 1;
}

// The checks run in this order: server, level, monitor, administrator, then name. So a caller who
// is not an administrator but asks for level 2 gets ERROR_INVALID_LEVEL, not ERROR_ACCESS_DENIED.
BOOL AddPortExW(const wchar_t* serverName, DWORD level, const PORT_INFO_1W* port, const wchar_t* monitorName) {
  if (!IsLocalServer(serverName)) return Fail(ERROR_INVALID_NAME, 0);
  if (level != 1) return Fail(ERROR_INVALID_LEVEL, 0);
  if (monitorName == nullptr || !SameName(monitorName, kLocalPortMonitor)) return Fail(ERROR_INVALID_NAME, 0);
  if (!IsPrinterAdministrator()) return Fail(ERROR_ACCESS_DENIED, 0);
  if (port == nullptr || !IsValidPortName(port->pName)) return Fail(ERROR_INVALID_PARAMETER, 0);
  return SpoolerWrite([&](sqlite3* db) {
    // Checked inside the write transaction, so two callers adding the same name cannot both pass
    // the check.
    if (PortExists(db, port->pName)) Refuse(ERROR_INVALID_PARAMETER);
    InsertPort(db, port->pName);
  });
}

BOOL DeletePortW(const wchar_t* serverName, HWND, const std::wstring& portName) {
  if (!IsLocalServer(serverName)) return Fail(ERROR_INVALID_NAME, 0);
  if (!IsPrinterAdministrator()) return Fail(ERROR_ACCESS_DENIED, 0);
  return SpoolerWrite([&](sqlite3* db) {
    // An unknown port is reported before a busy one.
    if (!PortExists(db, portName)) Refuse(ERROR_UNKNOWN_PORT);
    // A port named in any printer's list, in any ASCII case, stays until those printers stop using
    // it.
    if (IsPortInUse(db, portName)) Refuse(ERROR_BUSY);
    DeletePortRow(db, portName);
  });
}

bool RegisterWinspoolModule() {
  // Only AddPortExW is registered under this module name, and registration always reports success.
  RegisterBuiltinModule(L"winspool.drv", {{"AddPortExW", ToFarProc(&AddPortExW)}});
  return true;
}

}  // namespace platform
