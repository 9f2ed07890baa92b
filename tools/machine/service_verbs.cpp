// service start / stop / status: the routing service of the machine.
#include <cstdio>
#include <string>
#include <vector>

#include "base/ntservice.h"
#include "base/servicemanager.h"
#include "platform/clock.h"
#include "tools/machine/init_step.h"
#include "tools/machine/verbs.h"

namespace machine_tool {

namespace {

// As the console waits at its start: 100 tests, 100 ms apart.
constexpr int kStartTests = 100;
constexpr platform::DWORD kStartTestInterval = 100;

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

NTService OpenRoutingService() {
  RequireMachine();
  ServiceManager manager;
  return NTService(manager.OpenService(kRoutingServiceName, platform::SERVICE_ALL_ACCESS));
}

// Returns once the service runs; fails when it stops again or is still starting after 10 s.
int Start(const std::vector<std::string>& args) {
  ExpectNoArguments(args, "service start");
  NTService service = OpenRoutingService();
  service.Start();
  for (int test = 1; service.IsStartPending() && test < kStartTests; ++test) platform::Sleep(kStartTestInterval);
  const platform::DWORD state = service.GetState();
  if (state != platform::SERVICE_RUNNING) {
    throw ToolError{std::string("the service did not start; it is ") + StateName(state)};
  }
  return 0;
}

// Returns once the service has stopped; fails when it has not after 30 tests a second apart.
int Stop(const std::vector<std::string>& args) {
  ExpectNoArguments(args, "service stop");
  NTService service = OpenRoutingService();
  service.Stop();
  if (!service.IsStopped()) {
    throw ToolError{std::string("the service did not stop within 30 tests; it is ") + StateName(service.GetState())};
  }
  return 0;
}

int Status(const std::vector<std::string>& args) {
  ExpectNoArguments(args, "service status");
  std::printf("%s\n", StateName(OpenRoutingService().GetState()));
  return 0;
}

const Verb startVerb("service start", "service start            start the routing service and wait until it runs",
                     Start);
const Verb stopVerb("service stop", "service stop             stop the routing service and wait until it has stopped",
                    Stop);
const Verb statusVerb("service status", "service status           print the routing service's state", Status);

}  // namespace

}  // namespace machine_tool
