#pragma once
// The spooler's tables in the machine store, and the way every spooler call reaches them: one
// transaction per call, so the console, the service and printing users see each change whole.
#include <sqlite3.h>

#include <functional>
#include <string>

#include "platform/win_types.h"

namespace platform::spooler {

// Ends the running spooler transaction: it is rolled back and the call fails with the code.
[[noreturn]] void Refuse(DWORD code);

// Runs the work in a write transaction (SpoolerRead: under the store's lock, without one).
// False with the last error set when the store fails or the work refuses.
bool SpoolerWrite(const std::function<void(sqlite3*)>& work);
bool SpoolerRead(const std::function<void(sqlite3*)>& work);
// A read of what no job is part of (names, ports, drivers): the jobs that killed prints left
// are left to the next call that reads or changes jobs.
bool SpoolerLookup(const std::function<void(sqlite3*)>& work);

// Stored texts are UTF-8.
std::string Narrow(const std::wstring& text);
std::wstring Wide(const std::string& text);

}  // namespace platform::spooler
