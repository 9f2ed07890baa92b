// velloran-service: the routing service. It runs only as the service "Velloran", started by
// the service control of its machine (velloran-machine service start).
#include "service/routing_service.h"

int main() { return RoutingService::Dispatch(); }
