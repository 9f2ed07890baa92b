#pragma once
// The steps of `init`. Each part of the system that a new machine needs registers its own step
// with a static InitStep object in its own file (the product key, the service, the printer
// drivers ...). The steps run in order, once, when a machine is made, all inside the one store
// transaction that makes it: a step that throws (ToolError or Exception) leaves no trace of
// the new machine in the store.
#include <string>

namespace machine_tool {

struct InitOptions {
  std::string driveCFolder = "/";  // the folder that drive C maps onto
};

using InitFunction = void (*)(const InitOptions& options);

class InitStep {
 public:
  // order: steps run from the lowest; name: what the step makes, for failure messages.
  InitStep(int order, const char* name, InitFunction run);
};

// Throws ToolError unless the machine root holds a machine that `init` has made.
void RequireMachine();

}  // namespace machine_tool
