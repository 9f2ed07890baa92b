/*
 * Wraps one owned service control handle: starting, stopping with a bounded wait, and state
 * queries. Each query asks the service manager afresh and throws Win32Exception tagged with its
 * own throw site when it fails.
 */
#include "base/ntservice.h"

#include "base/exception.h"
#include "platform/clock.h"

namespace {
constexpr wchar_t kSource[] = L"ntservice.cpp";

constexpr int kStopTests = 30;
constexpr platform::DWORD kStopTestInterval = 1000;

platform::DWORD QueryState(platform::SC_HANDLE handle, unsigned failureLine) {
  platform::SERVICE_STATUS status;
  if (!platform::QueryServiceStatus(handle, &status)) throw Win32Exception(failureLine, kSource);
  return status.dwCurrentState;
}

}  // namespace

NTService::~NTService() { platform::CloseServiceHandle(handle_); }

void NTService::Start() {
  if (!platform::StartServiceW(handle_, 0, nullptr)) throw Win32Exception(18, kSource);
}

void NTService::Stop() {
  platform::SERVICE_STATUS status;
  if (!platform::ControlService(handle_, platform::SERVICE_CONTROL_STOP, &status)) {
    throw Win32Exception(29, kSource);
  }
  // IsStopped is tested before the count, so it runs up to 30 times with 29 one-second sleeps
  // between the tests. A stopped service ends the loop at once, and a failing query throws out of
  // it.
  for (int test = 1; !IsStopped() && test < kStopTests; ++test) platform::Sleep(kStopTestInterval);
}

platform::DWORD NTService::GetState() { return QueryState(handle_, 97); }

bool NTService::IsStopped() { return QueryState(handle_, 55) == platform::SERVICE_STOPPED; }

bool NTService::IsStartPending() { return QueryState(handle_, 110) == platform::SERVICE_START_PENDING; }

bool NTService::IsRunning() { return QueryState(handle_, 140) == platform::SERVICE_RUNNING; }

// The configuration comes back whole, so the size query that could succeed unexpectedly (line
// 66) does not exist here; a failing query is the size query's failure.
bool NTService::RunsAsLocalSystem() {
  platform::QUERY_SERVICE_CONFIGW config;
  if (!platform::QueryServiceConfigW(handle_, &config)) throw Win32Exception(72, kSource);
  // An absent start name counts as the LocalSystem account.
  return !config.lpServiceStartName || *config.lpServiceStartName == L"LocalSystem";
}
