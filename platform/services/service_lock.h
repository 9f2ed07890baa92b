#pragma once
// The lock that a service's process holds for as long as it lives, its end included (the jobs
// it still sends, the exit). The lock goes with the process however it ends, killed too, so it
// tells whether a process of the service still runs when the table no longer can: after the
// service has reported its stop, or when its process was started some other way.
#include <string>

namespace platform {

// Taken by the service's process for the rest of its life. False with
// ERROR_SERVICE_ALREADY_RUNNING when another process of the service holds it, or with the
// error of its file.
bool HoldServiceLock(const std::wstring& serviceName);

// True while some process holds the service's lock.
bool IsServiceProcessRunning(const std::wstring& serviceName);

}  // namespace platform
