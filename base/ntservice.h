#pragma once
// One opened service: start, stop and state queries.
#include "base/noncopyable.h"
#include "platform/services/service.h"

// The routing service's name, under which every caller opens it.
inline constexpr const wchar_t* kRoutingServiceName = L"Velloran";

class NTService : public Noncopyable {
 public:
  // Takes ownership of the handle.
  explicit NTService(platform::SC_HANDLE handle) : handle_(handle) {}
  ~NTService();

  // Returns once the start request is accepted; the service may still be starting.
  void Start();
  // Sends the stop control, then tests for the stopped state 30 times, 1000 ms apart; returns
  // as soon as it is stopped, and also when it has not stopped after the last test.
  void Stop();
  // The current state (SERVICE_STOPPED 1 ... SERVICE_PAUSED 7).
  platform::DWORD GetState();
  bool IsStopped();
  bool IsStartPending();
  bool IsRunning();
  // True when the configured start account is absent or exactly "LocalSystem".
  bool RunsAsLocalSystem();

 private:
  platform::SC_HANDLE handle_;
};
