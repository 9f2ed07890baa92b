#pragma once
// The connection to the service control manager.
#include <string>

#include "base/noncopyable.h"
#include "platform/services/service.h"

class ServiceManager : public Noncopyable {
 public:
  // Opens the local manager with all access; throws Win32Exception when it cannot.
  ServiceManager();
  ~ServiceManager();

  // The opened service's handle, for an NTService to take over. Throws Win32Exception
  // (ERROR_SERVICE_DOES_NOT_EXIST for a service that is not installed).
  platform::SC_HANDLE OpenService(const std::wstring& serviceName, platform::DWORD desiredAccess);

 private:
  platform::SC_HANDLE handle_;
};
