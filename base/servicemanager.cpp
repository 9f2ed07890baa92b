/*
 * Holds one handle to the local service control manager from construction until destruction;
 * OpenService opens a service through it and returns the service's handle, which this class does
 * not close.
 */
#include "base/servicemanager.h"

#include "base/exception.h"

namespace {
constexpr wchar_t kSource[] = L"servicemanager.cpp";
}  // namespace

ServiceManager::ServiceManager()
    : handle_(platform::OpenSCManagerW(nullptr, nullptr, platform::SC_MANAGER_ALL_ACCESS)) {
  if (handle_ == nullptr) throw Win32Exception(8, kSource);
}

ServiceManager::~ServiceManager() { platform::CloseServiceHandle(handle_); }

platform::SC_HANDLE ServiceManager::OpenService(const std::wstring& serviceName, platform::DWORD desiredAccess) {
  const platform::SC_HANDLE service = platform::OpenServiceW(handle_, serviceName, desiredAccess);
  if (service == nullptr) throw Win32Exception(22, kSource);
  return service;
}
