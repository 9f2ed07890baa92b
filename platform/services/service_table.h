#pragma once
// The service table in the machine store, shared by the controlling calls and the service
// program's status reports.
#include <functional>
#include <optional>
#include <string>

#include "platform/services/process.h"
#include "platform/win_types.h"

namespace platform {

struct ServiceRecord {
  std::wstring name;
  std::wstring displayName;
  std::wstring binaryPath;
  std::optional<std::wstring> startName;
  DWORD startType = 0;
  DWORD state = 0;
  DWORD controlsAccepted = 0;
  DWORD exitCode = 0;
  ProcessIdentity process;  // pid 0 while no process runs
};

// Adds a service, stopped. False with ERROR_SERVICE_EXISTS when the name (compared without
// regard to ASCII case) is taken, or with the store's error.
bool InsertServiceRecord(const ServiceRecord& record);

// Runs the work on the service's record in one transaction of the store. The record is first
// brought up to date: a service whose process has gone is stopped, with ERROR_PROCESS_ABORTED
// unless it reported its stop. The work's changes are stored when it returns true; it returns
// false with the last error set to fail. False with ERROR_SERVICE_DOES_NOT_EXIST when there is
// no such service.
bool UpdateServiceRecord(const std::wstring& name, const std::function<bool(ServiceRecord& record)>& work);

}  // namespace platform
