// init: makes a new machine at the machine root; an existing machine is left as it is.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/exception.h"
#include "platform/codepage.h"
#include "platform/files/machine_folder.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/store.h"
#include "tools/machine/init_step.h"
#include "tools/machine/verbs.h"

namespace machine_tool {

namespace {

constexpr const char* kMachineSchema =
    "CREATE TABLE IF NOT EXISTS machine (name TEXT PRIMARY KEY, value TEXT NOT NULL)";
constexpr const char* kStoreFile = "store.db";  // the store's file under the machine root
#define VELLORAN_TEXT(x) #x
#define VELLORAN_VERSION_TEXT(a, b, c, d) \
  VELLORAN_TEXT(a) "." VELLORAN_TEXT(b) "." VELLORAN_TEXT(c) "." VELLORAN_TEXT(d)
// Recorded with the mark of a made machine: the version that made it.
constexpr const char* kVersionText = VELLORAN_VERSION_TEXT(VELLORAN_VERSION_MAJOR, VELLORAN_VERSION_MINOR,
                                                           VELLORAN_VERSION_PATCH, VELLORAN_VERSION_BUILD);
// The folders of every machine; each part makes its own further folders in its step. The raw
// folder holds the data of the jobs the service takes in, which only administrators may read.
struct MachineFolder {
  const char* path;
  mode_t mode;
};
const MachineFolder kFolders[] = {{"", 0755}, {"pipe", 0755}, {"raw", 0700}};

struct StepEntry {
  int order;
  std::string name;
  InitFunction run;
};

std::vector<StepEntry>& Steps() {
  static std::vector<StepEntry> steps;
  return steps;
}

void MakeFolder(const std::string& path, mode_t mode) {
  if (!platform::MakeFolder(path, mode)) {
    throw ToolError{"cannot make the folder " + path + ": " +
                    platform::WideToUtf8(GetSystemErrorText(platform::GetLastError()))};
  }
}

bool IsMade(sqlite3* db) {
  platform::Statement statement(db, "SELECT 1 FROM machine WHERE name = 'made'");
  return statement.Step();
}

// Runs every step and marks the machine made, in one transaction. False when it was made before.
bool MakeMachine(platform::Store& store, const InitOptions& options) {
  auto steps = Steps();
  std::stable_sort(steps.begin(), steps.end(),
                   [](const StepEntry& a, const StepEntry& b) { return a.order < b.order; });
  bool made = false;
  store.EnsureSchema(kMachineSchema);
  store.Write([&](sqlite3* db) {
    if (IsMade(db)) return;
    for (const auto& step : steps) {
      try {
        step.run(options);
      } catch (const ToolError& error) {
        throw ToolError{step.name + ": " + error.message, error.exitCode};
      } catch (const Exception& error) {
        throw ToolError{step.name + ": " + platform::WideToUtf8(error.GetMessage())};
      }
    }
    platform::Statement(db, "INSERT INTO machine (name, value) VALUES ('made', ?)")
        .Bind(1, std::string(kVersionText))
        .Run();
    made = true;
  });
  return made;
}

InitOptions ParseOptions(const std::vector<std::string>& args) {
  InitOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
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
  for (const auto& folder : kFolders) MakeFolder(platform::MachinePath(folder.path), folder.mode);
  const auto store = platform::Store::ForMachine();
  if (!store) throw ToolError{"cannot open the machine store in " + root};
  bool made = false;
  try {
    made = MakeMachine(*store, options);
  } catch (const platform::StoreError& error) {
    throw ToolError{"the machine store failed: " + error.what};
  }
  std::printf(made ? "made a new machine at %s\n" : "a machine exists at %s; nothing changed\n", root.c_str());
  return 0;
}

const Verb initVerb("init", "init [--drive-c FOLDER]   make the machine (changes nothing when it exists)", Init);

}  // namespace

InitStep::InitStep(int order, const char* name, InitFunction run) { Steps().push_back({order, name, run}); }

void RequireMachine() {
  struct stat info {};
  if (stat(platform::MachinePath(kStoreFile).c_str(), &info) != 0)
    throw ToolError{"no machine at " + platform::MachineRoot() + " (make one with: velloran-machine init)"};
}

}  // namespace machine_tool
