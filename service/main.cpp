// velloran-service: the routing service. It runs only as the service "Velloran", started by
// the service control of its machine (velloran-machine service start).
#include <cstdio>

#include "base/exception.h"
#include "base/ntservice.h"
#include "platform/codepage.h"
#include "platform/last_error.h"
#include "platform/services/service.h"
#include "service/routing_service.h"

int main() {
  const platform::SERVICE_TABLE_ENTRYW table[] = {{kRoutingServiceName, RoutingService::ServiceMain},
                                                  {nullptr, nullptr}};
  if (!platform::StartServiceCtrlDispatcherW(table)) {
    std::fprintf(stderr, "velloran-service: %s Start it with: velloran-machine service start\n",
                 platform::WideToUtf8(GetSystemErrorText(platform::GetLastError())).c_str());
    return 1;
  }
  return 0;
}
