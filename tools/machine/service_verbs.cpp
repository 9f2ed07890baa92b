// service start / stop / status: the routing service of the machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/ntservice.h"
#include "base/servicemanager.h"
#include "platform/last_error.h"
#include "tools/machine/init_step.h"
#include "tools/machine/verbs.h"

namespace machine_tool {

namespace {

using Clock = std::chrono::steady_clock;

// How long start and stop wait for the state asked for.
constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kStopLimit = std::chrono::seconds(30);
// The service pulses its status event at each change of state; a change that comes between a
// query and the wait, and a service that ends without saying so, are seen after this long.
constexpr auto kWaitSlice = std::chrono::milliseconds(250);

const char* StateName(platform::DWORD state) {
  switch (state) {
    case platform::SERVICE_STOPPED:
      return "Stopped";
    case platform::SERVICE_START_PENDING:
      return "Start pending";
    case platform::SERVICE_STOP_PENDING:
      return "Stop pending";
    case platform::SERVICE_RUNNING:
      return "Running";
    case platform::SERVICE_CONTINUE_PENDING:
      return "Continue pending";
    case platform::SERVICE_PAUSE_PENDING:
      return "Pause pending";
    case platform::SERVICE_PAUSED:
      return "Paused";
    default:
      return "Unknown";
  }
}

void ExpectNoArguments(const std::vector<std::string>& args, const char* verb) {
  if (!args.empty()) throw ToolError{std::string("usage: velloran-machine ") + verb, 2};
}

// The routing service, opened with all access; the handle stays the NTService's.
struct OpenedService {
  platform::SC_HANDLE handle;
  NTService service;
};

OpenedService OpenRoutingService() {
  RequireMachine();
  ServiceManager manager;
  const platform::SC_HANDLE handle = manager.OpenService(kRoutingServiceName, platform::SERVICE_ALL_ACCESS);
  return {handle, NTService(handle)};
}

// The service's state once `reached` holds for it, or once the limit has passed.
template <typename Reached>
platform::DWORD WaitForState(NTService& service, Reached reached, Clock::duration limit) {
  EventServiceStatusChanged changed;
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const platform::DWORD state = service.GetState();
    const auto left = deadline - Clock::now();
    if (reached(state) || left <= Clock::duration::zero()) return state;
    const auto slice =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::min<Clock::duration>(left, kWaitSlice));
    changed.Wait(static_cast<platform::DWORD>(slice.count()) + 1);
  }
}

// Returns once the service runs; fails when it stops again or is still starting after 10 s. A
// service still stopping (its process ending, also after a kill) is waited for first.
int Start(const std::vector<std::string>& args) {
  ExpectNoArguments(args, "service start");
  OpenedService routing = OpenRoutingService();
  const platform::DWORD before = WaitForState(
      routing.service, [](platform::DWORD current) { return current != platform::SERVICE_STOP_PENDING; }, kStopLimit);
  if (before == platform::SERVICE_STOP_PENDING) {
    throw ToolError{"the service is still stopping after 30 seconds: the process of its last run still runs"};
  }
  routing.service.Start();
  const platform::DWORD state = WaitForState(
      routing.service, [](platform::DWORD current) { return current != platform::SERVICE_START_PENDING; }, kStartLimit);
  if (state != platform::SERVICE_RUNNING) {
    throw ToolError{std::string("the service did not start; it is ") + StateName(state)};
  }
  return 0;
}

// Returns once the service has stopped and its process has ended; fails when either has not
// after 30 s.
int Stop(const std::vector<std::string>& args) {
  ExpectNoArguments(args, "service stop");
  OpenedService routing = OpenRoutingService();
  platform::SERVICE_STATUS status;
  if (!platform::ControlService(routing.handle, platform::SERVICE_CONTROL_STOP, &status))
    throw ToolError{"cannot stop the service: " + LastErrorText() + " (" + std::to_string(platform::GetLastError()) +
                    ")"};
  const platform::DWORD state = WaitForState(
      routing.service, [](platform::DWORD current) { return current == platform::SERVICE_STOPPED; }, kStopLimit);
  if (state != platform::SERVICE_STOPPED) {
    throw ToolError{std::string("the service did not stop within 30 seconds: its process still runs; it is ") +
                    StateName(state)};
  }
  return 0;
}

int Status(const std::vector<std::string>& args) {
  ExpectNoArguments(args, "service status");
  std::printf("%s\n", StateName(OpenRoutingService().service.GetState()));
  return 0;
}

const Verb startVerb("service start", "service start            start the routing service and wait until it runs",
                     Start);
const Verb stopVerb("service stop",
                    "service stop             stop the routing service and wait until its process has ended", Stop);
const Verb statusVerb("service status", "service status           print the routing service's state", Status);

}  // namespace

}  // namespace machine_tool
