#pragma once
// Port rows of the spooler's tables. Runs inside a spooler transaction.
#include <sqlite3.h>

#include <vector>

#include "platform/spooler/records.h"

namespace platform::spooler {

// The monitor through which ports are added, and the name under which they are listed.
inline const wchar_t* const kLocalPortMonitor = L"Local Port";
inline const wchar_t* const kLocalMonitor = L"Local Monitor";

std::vector<PORT_INFO_2W> AllPorts(sqlite3* db);  // in the order they were added
bool PortExists(sqlite3* db, const std::wstring& name);
void InsertPort(sqlite3* db, const std::wstring& name);  // a port of the local monitor
void DeletePortRow(sqlite3* db, const std::wstring& name);
// True when a printer's port list holds the port.
bool IsPortInUse(sqlite3* db, const std::wstring& name);

}  // namespace platform::spooler
