// init: makes a new machine at the machine root; an existing machine is left as it is.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/exception.h"
#include "platform/codepage.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/machine_setup.h"
#include "platform/store.h"
#include "tools/machine/init_step.h"
#include "tools/machine/verbs.h"

namespace machine_tool {

namespace {

// A step as InitStep records it: the key that RunSteps sorts by, the name that prefixes its
// failures, and the function to run.
struct StepEntry {
  int order;
  std::string name;
  InitFunction run;
};

// A function-local static is built on first use, so the list exists before any static InitStep in
// another file pushes onto it, whatever order the files' static objects are built in.
std::vector<StepEntry>& Steps() {
  static std::vector<StepEntry> steps;
  return steps;
}

void RunSteps(const InitOptions& options) {
  // Sorts a copy, so the registered list keeps its order; stable_sort leaves steps with equal
  // order in the order they were pushed. For example, the machine key (5), the logon service (6)
  // and the configuration file (40) run in that order.
  auto steps = Steps();
  std::stable_sort(steps.begin(), steps.end(),
                   [](const StepEntry& a, const StepEntry& b) { return a.order < b.order; });
  for (const auto& step : steps) {
    try {
      step.run(options);
    } catch (const ToolError& error) {
      throw ToolError{step.name + ": " + error.message, error.exitCode};
    } catch (const Exception& error) {
      throw ToolError{step.name + ": " + platform::WideToUtf8(error.GetMessage())};
    }
  }
}

InitOptions ParseOptions(const std::vector<std::string>& args) {
  InitOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // --drive-c is taken only with a following word that starts with '/'. A relative or empty
    // folder, a missing value, or any other word throws the usage with exit code 2. Given twice,
    // the last folder wins.
    if (args[i] == "--drive-c" && i + 1 < args.size() && !args[i + 1].empty() && args[i + 1].front() == '/') {
      options.driveCFolder = args[++i];
    } else {
      throw ToolError{"usage: velloran-machine init [--drive-c ABSOLUTE-FOLDER]", 2};
    }
  }
  return options;
}

int Init(const std::vector<std::string>& args) {
  const InitOptions options = ParseOptions(args);
  const std::string root = platform::MachineRoot();
  if (root.front() != '/') throw ToolError{"the machine root must be an absolute path: " + root, 2};
  // The steps run inside CreateMachine's callback. False with ERROR_ALREADY_EXISTS means a machine
  // is already there, which is reported and exits 0; any other failure throws.
  const bool made = platform::CreateMachine([&] { RunSteps(options); });
  if (!made && platform::GetLastError() != platform::ERROR_ALREADY_EXISTS) {
    throw ToolError{"cannot make the machine at " + root + ": " + LastErrorText()};
  }
  std::printf(made ? "made a new machine at %s\n" : "a machine exists at %s; nothing changed\n", root.c_str());
  return 0;
}

const Verb initVerb("init", "init [--drive-c FOLDER]   make the machine (changes nothing when it exists)", Init);

}  // namespace

// Runs during static initialization, before main, once for each static InitStep object.
InitStep::InitStep(int order, const char* name, InitFunction run) { Steps().push_back({order, name, run}); }

// Turns the last error that MachineExists leaves into a message the administrator can act on.
void RequireMachine() {
  if (platform::MachineExists()) return;
  const std::string root = platform::MachineRoot();
  switch (platform::GetLastError()) {
    case platform::ERROR_FILE_NOT_FOUND:
      throw ToolError{"no machine at " + root + " (make one with: velloran-machine init)"};
    case platform::ERROR_ACCESS_DENIED:
      // A store that root made before the root folder was given to its owner is root's until
      // root opens it again.
      if (geteuid() != 0 && platform::IsMachineAdministrator(geteuid())) {
        throw ToolError{"the machine store " + platform::MachineStorePath() +
                        " is still root's alone; root gives it to the owner of " + root +
                        " when it next uses the machine (velloran-machine printers as root)"};
      }
      throw ToolError{"the machine at " + root + " is for its administrators only (root and the owner of " + root +
                      ")"};
    case platform::ERROR_NOT_READY:
      throw ToolError{"the machine at " + root +
                      " is not made whole: its init did not finish (finish it with: velloran-machine init)"};
    default:
      throw ToolError{"cannot open the machine at " + root + ": " + LastErrorText()};
  }
}

}  // namespace machine_tool
