#pragma once
// Driver rows of the spooler's tables. Runs inside a spooler transaction.
#include <sqlite3.h>

#include <optional>
#include <vector>

#include "platform/spooler/records.h"

namespace platform::spooler {

// The environment of this machine's drivers, which a null environment stands for.
inline const wchar_t* const kDriverEnvironment = L"Linux x64";

std::vector<DRIVER_INFO_3W> AllDrivers(sqlite3* db);  // in the order they were added
std::optional<DRIVER_INFO_3W> FindDriver(sqlite3* db, const std::wstring& name);
// Adds a driver whose name is not installed yet.
void StoreDriver(sqlite3* db, const DRIVER_INFO_3W& driver);

}  // namespace platform::spooler
