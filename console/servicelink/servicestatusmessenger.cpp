#include "console/servicelink/servicestatusmessenger.h"

#include <array>

#include "base/exception.h"
#include "base/ntservice.h"
#include "base/servicemanager.h"
#include "console/servicelink/service_access.h"
#include "console/servicelink/service_events.h"
#include "platform/kernel/wait.h"

namespace {

// A change signalled while the thread was not yet waiting would otherwise leave the status
// bar stale until the next change; a quiet look now and then catches it.
constexpr platform::DWORD kRecheckMs = 2000;

}  // namespace

ServiceStatusMessenger::~ServiceStatusMessenger() { StopAndWait(); }

platform::DWORD ServiceStatusMessenger::ReadState() {
  try {
    ServiceManager manager;
    NTService service(manager.OpenService(kRoutingServiceName, kServiceAllAccess));
    return service.GetState();
  } catch (...) {
    // A missing or unreadable service shows as unknown; the thread goes on.
    return 0;
  }
}

void ServiceStatusMessenger::PostStatus() {
  lastPosted_ = ReadState();
  PostServiceEvent(Target(), EVT_SERVICE_STATUS, ServiceStateSentence(lastPosted_), static_cast<int>(lastPosted_));
}

platform::DWORD ServiceStatusMessenger::Run() {
  try {
    EventServiceStatusChanged statusChanged;
    const std::array<platform::HANDLE, 2> handles{StopEvent(), statusChanged.GetHandle()};
    PostStatus();
    while (!StopRequested()) {
      const platform::DWORD result = platform::WaitForMultipleObjects(2, handles.data(), 0, kRecheckMs);
      if (result == platform::WAIT_FAILED) break;
      if (result == platform::WAIT_TIMEOUT && ReadState() == lastPosted_) continue;
      PostStatus();
    }
  } catch (...) {
    // Without the change event the status is posted once and the thread ends quietly.
    PostStatus();
  }
  return 0;
}
