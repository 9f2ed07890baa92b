// The controlling side of service control: handles of the manager and of services over the
// service table.
#include <signal.h>

#include <cerrno>

#include "platform/codepage.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/services/process.h"
#include "platform/services/service.h"
#include "platform/services/service_lock.h"
#include "platform/services/service_table.h"
#include "platform/store.h"

namespace platform {

namespace {

// Handle object for the service manager. The access mask is whatever the caller asked for in
// OpenSCManagerW; WithAccess checks later calls against it.
class ServiceManagerObject : public KernelObject {
 public:
  explicit ServiceManagerObject(DWORD access) : access(access) {}
  const DWORD access;
};

// Handle object for one service. The name is the spelling stored in the table, so later lookups by
// this handle match no matter how the caller cased the name.
class ServiceObject : public KernelObject {
 public:
  ServiceObject(std::wstring name, DWORD access) : name(std::move(name)), access(access) {}
  const std::wstring name;
  const DWORD access;
};

// Returns the handle's object only when it is of type T and holds every bit of needed. For
// example, a handle opened with SERVICE_QUERY_STATUS alone fails a SERVICE_START check with
// ERROR_ACCESS_DENIED. A handle of another type comes back null from the lookup and is passed on
// as it is.
template <typename T>
std::shared_ptr<T> WithAccess(HANDLE handle, DWORD needed) {
  auto object = LookupHandleAs<T>(handle);
  if (object && (object->access & needed) != needed) return Fail(ERROR_ACCESS_DENIED, std::shared_ptr<T>());
  return object;
}

// A service that has reported its stop is still stopping until its process has ended (it may
// still be sending jobs): only then may it start again, and a stop that waits for it is done.
DWORD CurrentState(const ServiceRecord& record) {
  // The table can say stopped while the service's lock is still held. StartServiceW then refuses
  // with ERROR_SERVICE_ALREADY_RUNNING, and ControlService treats the service as pending.
  if (record.state == SERVICE_STOPPED && IsServiceProcessRunning(record.name)) return SERVICE_STOP_PENDING;
  return record.state;
}

// Only the state, the accepted controls and the exit code are taken from the record. The state
// goes through CurrentState, so a process still ending shows as stop pending.
SERVICE_STATUS StatusOf(const ServiceRecord& record) {
  SERVICE_STATUS status;
  status.dwCurrentState = CurrentState(record);
  status.dwControlsAccepted = record.controlsAccepted;
  status.dwWin32ExitCode = record.exitCode;
  return status;
}

// These are the four transitional states. While the service is in any of them, ControlService
// refuses a stop with ERROR_SERVICE_CANNOT_ACCEPT_CTRL.
bool IsPending(DWORD state) {
  return state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING || state == SERVICE_CONTINUE_PENDING ||
         state == SERVICE_PAUSE_PENDING;
}

// A name must be non-empty, at most 256 characters long, and contain no forward or back slash. For
// example, L"a/b" fails with ERROR_INVALID_NAME.
bool IsValidServiceName(const std::wstring& name) {
  return !name.empty() && name.size() <= 256 && name.find_first_of(L"/\\") == std::wstring::npos;
}

// Starts the service's program in the machine's folder, telling it which service it is.
bool StartProgram(ServiceRecord& record) {
  std::vector<std::string> arguments;
  // The stored path is split the way a Windows command line is, and each word is converted to
  // UTF-8. For example, L"/opt/svc/run --quiet" becomes {"/opt/svc/run", "--quiet"}. The first
  // word must be an absolute POSIX path.
  for (const std::wstring& word : CommandLineToArgvW(record.binaryPath)) arguments.push_back(WideToUtf8(word));
  if (arguments.empty() || arguments[0].front() != '/') return Fail(ERROR_BAD_PATHNAME, false);
  // The dispatcher in the started program reads VELLORAN_SERVICE to learn which service it is
  // running.
  const std::vector<std::string> environment = {"VELLORAN_MACHINE=" + MachineRoot(),
                                                "VELLORAN_SERVICE=" + WideToUtf8(record.name)};
  ProcessIdentity process;
  if (!StartDetachedProcess(arguments, environment, MachineRoot(), process)) return false;
  // The record changes only after the process has started. The caller stores it because this
  // returns true. The process identity is kept so that RecordStatus accepts reports only from this
  // run and RefreshLiveness notices if the process dies.
  record.state = SERVICE_START_PENDING;
  record.controlsAccepted = 0;
  record.exitCode = ERROR_SUCCESS;
  record.process = process;
  return true;
}

}  // namespace

// Only the local machine (a null or empty name) and the ServicesActive database are served.
// Anything else fails with ERROR_BAD_NETPATH or ERROR_INVALID_PARAMETER.
SC_HANDLE OpenSCManagerW(const wchar_t* machineName, const wchar_t* databaseName, DWORD desiredAccess) {
  if (machineName != nullptr && *machineName != L'\0') return Fail(ERROR_BAD_NETPATH, nullptr);
  if (databaseName != nullptr && std::wstring(databaseName) != L"ServicesActive") {
    return Fail(ERROR_INVALID_PARAMETER, nullptr);
  }
  if (!Store::ForMachine()) return nullptr;
  return RegisterHandle(std::make_shared<ServiceManagerObject>(desiredAccess));
}

// The lookup runs through UpdateServiceRecord with work that always succeeds. The record is
// therefore refreshed for liveness on the way, and a missing service fails with
// ERROR_SERVICE_DOES_NOT_EXIST.
SC_HANDLE OpenServiceW(SC_HANDLE manager, const std::wstring& serviceName, DWORD desiredAccess) {
  if (!WithAccess<ServiceManagerObject>(manager, SC_MANAGER_CONNECT)) return nullptr;
  std::wstring name;
  const bool found = UpdateServiceRecord(serviceName, [&](ServiceRecord& record) {
    name = record.name;
    return true;
  });
  if (!found) return nullptr;
  return RegisterHandle(std::make_shared<ServiceObject>(name, desiredAccess));
}

// Only own-process services are accepted. The start type must lie between SERVICE_AUTO_START and
// SERVICE_DISABLED, and the error control must be 0 to 3. The last parameter is ignored. An empty
// display name falls back to the service name. A name already taken, compared without regard to
// ASCII case, fails with ERROR_SERVICE_EXISTS.
SC_HANDLE CreateServiceW(SC_HANDLE manager, const std::wstring& serviceName, const std::wstring& displayName,
                         DWORD desiredAccess, DWORD serviceType, DWORD startType, DWORD errorControl,
                         const std::wstring& binaryPathName, const wchar_t* serviceStartName, const wchar_t*) {
  if (!WithAccess<ServiceManagerObject>(manager, SC_MANAGER_CREATE_SERVICE)) return nullptr;
  if (!IsValidServiceName(serviceName)) return Fail(ERROR_INVALID_NAME, nullptr);
  if (serviceType != SERVICE_WIN32_OWN_PROCESS || startType < SERVICE_AUTO_START || startType > SERVICE_DISABLED ||
      errorControl > 3 || binaryPathName.empty()) {
    return Fail(ERROR_INVALID_PARAMETER, nullptr);
  }
  ServiceRecord record;
  record.name = serviceName;
  record.displayName = displayName.empty() ? serviceName : displayName;
  record.binaryPath = binaryPathName;
  if (serviceStartName != nullptr) record.startName = std::wstring(serviceStartName);
  record.startType = startType;
  if (!InsertServiceRecord(record)) return nullptr;
  return RegisterHandle(std::make_shared<ServiceObject>(serviceName, desiredAccess));
}

// Start arguments are not supported, because the program always gets just its service name as
// argv. The state check and StartProgram run inside one UpdateServiceRecord transaction.
BOOL StartServiceW(SC_HANDLE service, DWORD argc, const wchar_t**) {
  const auto object = WithAccess<ServiceObject>(service, SERVICE_START);
  if (!object) return 0;
  if (argc != 0) return Fail(ERROR_INVALID_PARAMETER, 0);
  return UpdateServiceRecord(object->name, [](ServiceRecord& record) {
    if (CurrentState(record) != SERVICE_STOPPED) return Fail(ERROR_SERVICE_ALREADY_RUNNING, false);
    if (record.startType == SERVICE_DISABLED) return Fail(ERROR_SERVICE_DISABLED, false);
    return StartProgram(record);
  });
}

// A stop needs SERVICE_STOP, and every other control needs SERVICE_INTERROGATE. Controls other
// than stop and interrogate are then rejected after the access check. The status is copied out
// before the state checks, so a caller sees it even when the call fails with
// ERROR_SERVICE_NOT_ACTIVE.
BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) {
  const DWORD needed = control == SERVICE_CONTROL_STOP ? SERVICE_STOP : SERVICE_INTERROGATE;
  const auto object = WithAccess<ServiceObject>(service, needed);
  if (!object) return 0;
  if (control != SERVICE_CONTROL_STOP && control != SERVICE_CONTROL_INTERROGATE) {
    return Fail(ERROR_INVALID_SERVICE_CONTROL, 0);
  }
  return UpdateServiceRecord(object->name, [&](ServiceRecord& record) {
    const SERVICE_STATUS current = StatusOf(record);
    if (status != nullptr) *status = current;
    if (current.dwCurrentState == SERVICE_STOPPED) return Fail(ERROR_SERVICE_NOT_ACTIVE, false);
    if (control == SERVICE_CONTROL_INTERROGATE) return true;
    if (IsPending(current.dwCurrentState) || (record.controlsAccepted & SERVICE_ACCEPT_STOP) == 0) {
      return Fail(ERROR_SERVICE_CANNOT_ACCEPT_CTRL, false);
    }
    // The stop control reaches the program as SIGTERM; its dispatcher hands it to the handler.
    if (kill(record.process.pid, SIGTERM) != 0) {
      // ESRCH means the process ended after the record was read, so it is reported as not active.
      // Other errno values are mapped to their Win32 errors.
      return Fail(errno == ESRCH ? ERROR_SERVICE_NOT_ACTIVE : Win32ErrorFromErrno(errno), false);
    }
    return true;
  });
}

// The status is read after UpdateServiceRecord's liveness refresh, so a process that has died
// reads as stopped with ERROR_PROCESS_ABORTED.
BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) {
  const auto object = WithAccess<ServiceObject>(service, SERVICE_QUERY_STATUS);
  if (!object) return 0;
  if (status == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  return UpdateServiceRecord(object->name, [&](ServiceRecord& record) {
    *status = StatusOf(record);
    return true;
  });
}

// Only the start type, the binary path, the start name and the display name are filled in from the
// record.
BOOL QueryServiceConfigW(SC_HANDLE service, QUERY_SERVICE_CONFIGW* config) {
  const auto object = WithAccess<ServiceObject>(service, SERVICE_QUERY_CONFIG);
  if (!object) return 0;
  if (config == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  return UpdateServiceRecord(object->name, [&](ServiceRecord& record) {
    config->dwStartType = record.startType;
    config->lpBinaryPathName = record.binaryPath;
    config->lpServiceStartName = record.startName;
    config->lpDisplayName = record.displayName;
    return true;
  });
}

// Only handles of the two service object types are closed here. Any other handle returns 0 without
// being closed.
BOOL CloseServiceHandle(SC_HANDLE handle) {
  if (!LookupHandleAs<ServiceManagerObject>(handle) && !LookupHandleAs<ServiceObject>(handle)) return 0;
  return CloseHandle(handle);
}

}  // namespace platform
