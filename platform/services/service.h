#pragma once
// Service control: the machine's service table (in the machine store) and the calls that a
// controlling program and a service program make.
//
// A service is a registered program. Starting it spawns the program detached (its own session,
// never through a shell) with the caller's machine; the program runs the dispatcher, which
// reports its states into the table. The stop control reaches the program as SIGTERM. A
// service whose process has ended reads as stopped, whatever it last reported; one that has
// reported its stop reads as stop pending until its process has ended. No second process of a
// service runs while one does.
//
// The binary path is a command line split by the Windows rules; its first argument is an
// absolute path of this machine (not a mapped Windows path), so the program is found wherever
// drive C points. The start account is recorded and reported; the program runs as the account
// that starts it.
#include <optional>
#include <string>

#include "platform/win_types.h"

namespace platform {

using SC_HANDLE = HANDLE;
using SERVICE_STATUS_HANDLE = HANDLE;

constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
constexpr DWORD SC_MANAGER_CREATE_SERVICE = 0x0002;
constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
constexpr DWORD SERVICE_QUERY_CONFIG = 0x0001;
constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
constexpr DWORD SERVICE_START = 0x0010;
constexpr DWORD SERVICE_STOP = 0x0020;
constexpr DWORD SERVICE_INTERROGATE = 0x0080;
constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;

constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;

constexpr DWORD SERVICE_AUTO_START = 2;
constexpr DWORD SERVICE_DEMAND_START = 3;
constexpr DWORD SERVICE_DISABLED = 4;
constexpr DWORD SERVICE_ERROR_NORMAL = 1;

// Current states.
constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_START_PENDING = 2;
constexpr DWORD SERVICE_STOP_PENDING = 3;
constexpr DWORD SERVICE_RUNNING = 4;
constexpr DWORD SERVICE_CONTINUE_PENDING = 5;
constexpr DWORD SERVICE_PAUSE_PENDING = 6;
constexpr DWORD SERVICE_PAUSED = 7;

constexpr DWORD SERVICE_CONTROL_STOP = 1;
constexpr DWORD SERVICE_CONTROL_INTERROGATE = 4;
constexpr DWORD SERVICE_ACCEPT_STOP = 0x1;

// The exit code of a service whose process ended without reporting that it stopped.
constexpr DWORD ERROR_PROCESS_ABORTED = 1067;

struct SERVICE_STATUS {
  DWORD dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  DWORD dwCurrentState = 0;
  DWORD dwControlsAccepted = 0;
  DWORD dwWin32ExitCode = 0;
  DWORD dwServiceSpecificExitCode = 0;
  DWORD dwCheckPoint = 0;
  DWORD dwWaitHint = 0;
};

// The configuration as values: no buffer to size first.
struct QUERY_SERVICE_CONFIGW {
  DWORD dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  DWORD dwStartType = 0;
  DWORD dwErrorControl = SERVICE_ERROR_NORMAL;
  std::wstring lpBinaryPathName;
  std::optional<std::wstring> lpServiceStartName;  // none when no account is configured
  std::wstring lpDisplayName;
};

// The controlling side. Failures return null or FALSE with the last error:
// ERROR_SERVICE_DOES_NOT_EXIST (1060), ERROR_SERVICE_EXISTS (1073),
// ERROR_SERVICE_ALREADY_RUNNING (1056), ERROR_SERVICE_NOT_ACTIVE (1062),
// ERROR_SERVICE_CANNOT_ACCEPT_CTRL (1061), ERROR_INVALID_SERVICE_CONTROL (1052),
// ERROR_SERVICE_DISABLED (1058), or the error of the store or of the program's start.
// Only the local machine (a null or empty machine name) and its default database exist.
SC_HANDLE OpenSCManagerW(const wchar_t* machineName, const wchar_t* databaseName, DWORD desiredAccess);
SC_HANDLE OpenServiceW(SC_HANDLE manager, const std::wstring& serviceName, DWORD desiredAccess);
// The password is not kept: no start account logs on by password here.
SC_HANDLE CreateServiceW(SC_HANDLE manager, const std::wstring& serviceName, const std::wstring& displayName,
                         DWORD desiredAccess, DWORD serviceType, DWORD startType, DWORD errorControl,
                         const std::wstring& binaryPathName, const wchar_t* serviceStartName, const wchar_t* password);
// Returns once the program has been started; it reports start pending until it says more.
// Arguments for the service are not supported (argc must be 0).
BOOL StartServiceW(SC_HANDLE service, DWORD argc, const wchar_t** argv);
BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status);
BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status);
BOOL QueryServiceConfigW(SC_HANDLE service, QUERY_SERVICE_CONFIGW* config);
BOOL CloseServiceHandle(SC_HANDLE handle);

// The service program's side.
using LPSERVICE_MAIN_FUNCTIONW = void (*)(DWORD argc, wchar_t** argv);
using LPHANDLER_FUNCTION_EX = DWORD (*)(DWORD control, DWORD eventType, void* eventData, void* context);

struct SERVICE_TABLE_ENTRYW {
  const wchar_t* lpServiceName;
  LPSERVICE_MAIN_FUNCTIONW lpServiceProc;
};

// Runs the service of a program started by StartServiceW: calls the first entry's main
// function on a thread of its own (with the service's name as its one argument) and delivers
// the controls to the handler it registers, on the calling thread. Returns once the service
// has reported SERVICE_STOPPED and its main function has returned. A program that was not
// started as a service fails with ERROR_FAILED_SERVICE_CONTROLLER_CONNECT (1063).
BOOL StartServiceCtrlDispatcherW(const SERVICE_TABLE_ENTRYW* table);
SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerExW(const std::wstring& serviceName, LPHANDLER_FUNCTION_EX handler,
                                                    void* context);
// Records the state in the service table. The stopped state ends the dispatcher's wait.
BOOL SetServiceStatus(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS* status);

}  // namespace platform
