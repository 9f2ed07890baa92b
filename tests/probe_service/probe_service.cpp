// velloran-probe-service: the routing service with one more kind of action, the test probe,
// which logs every job it runs on. The end-to-end tests register it as the service "Velloran".
#include "service/routing_service.h"
#include "tests/probe_service/service_probe.h"

int main() {
  ServiceProbe::Register();
  return RoutingService::Dispatch();
}
