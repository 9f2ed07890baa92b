#pragma once
// The routing service: registered as "Velloran", it serves the log pipe, keeps the
// configuration loaded (reloading it whenever the console saves it) and tells watching
// consoles of each change of its state.
#include <memory>

#include "base/event.h"
#include "base/exception.h"
#include "base/noncopyable.h"
#include "engine/config/settings.h"
#include "platform/services/service.h"

class RoutingService : public Noncopyable {
 public:
  // The service's main function, run by the dispatcher.
  static void ServiceMain(platform::DWORD argc, wchar_t** argv);

 private:
  RoutingService();
  void Run();
  void ReloadConfiguration();
  void StopOnFailure(const Exception& error, platform::DWORD exitCode);
  // Records the state and pulses EventServiceStatusChanged, so that a console waiting on it
  // reads the new state and the event is never left signalled.
  void Report(platform::DWORD state, platform::DWORD exitCode = 0);
  static platform::DWORD OnControl(platform::DWORD control, platform::DWORD eventType, void* eventData, void* context);

  platform::SERVICE_STATUS_HANDLE status_ = nullptr;
  Event stop_;
  EventServiceStatusChanged statusChanged_;
  EventLoadConfig loadConfig_;
  std::unique_ptr<Settings> settings_;
};
