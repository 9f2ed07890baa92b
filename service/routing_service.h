#pragma once
// The routing service: registered as "Velloran", it serves the log pipe, keeps the
// configuration loaded (reloading it whenever the console saves it), listens on the pipe of
// every configured port, running the actions on the jobs printed to it, and tells watching
// consoles of each change of its state.
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "base/event.h"
#include "base/exception.h"
#include "base/noncopyable.h"
#include "engine/config/settings.h"
#include "engine/ports/job_restart.h"
#include "platform/services/service.h"
#include "service/listening_ports.h"

class RoutingService : public Noncopyable {
 public:
  // Hands the process to the service control as the service "Velloran" and returns the
  // program's exit code once the service has stopped; 1, with the reason on standard error,
  // when the program was not started by the service control.
  static int Dispatch();
  // The service's main function, run by the dispatcher.
  static void ServiceMain(platform::DWORD argc, wchar_t** argv);

 private:
  RoutingService();
  void Run();
  // Reads the configuration and moves the listening to it.
  void ReloadConfiguration();
  // The ports that took a job since the last look and whose failed jobs go at once.
  JobsToRestart TakersWithWaitingJobs();
  // The jobs that wait to be sent again to the ports that took a job meanwhile go now.
  void SendAgainToTakingPorts();
  // Every pass: ports whose listeners all ended listen again, and the failed jobs that are due
  // go again.
  void KeepServing();
  // The served ports that have failed jobs now.
  void KeepWaitingRetries(std::set<std::wstring> ports);
  void StopOnFailure(const Exception& error, platform::DWORD exitCode);
  // Stops listening. The jobs the service was sending again and has not begun to send stay
  // queued for its next start, so that its process ends without trying ports it no longer
  // serves.
  void StopServing();
  // Records the state and pulses EventServiceStatusChanged, so that a console waiting on it
  // reads the new state and the event is never left signalled.
  void Report(platform::DWORD state, platform::DWORD exitCode = 0);
  static platform::DWORD OnControl(platform::DWORD control, platform::DWORD eventType, void* eventData, void* context);

  platform::SERVICE_STATUS_HANDLE status_ = nullptr;
  Event stop_;
  EventServiceStatusChanged statusChanged_;
  EventLoadConfig loadConfig_;
  // The configuration in force; its ports listen while the service runs. Shared with its
  // listening ports and the jobs they process, which keep it to their end.
  std::shared_ptr<Settings> settings_;
  ListeningPorts ports_;
  // The pipes of the served ports that had failed jobs at the last look; their takes of jobs
  // are noted.
  std::set<std::wstring> waitingRetries_;
  // When a port's taking a job last sent its failed jobs again, by its pipe.
  std::map<std::wstring, std::chrono::steady_clock::time_point> sentOnTake_;
};
