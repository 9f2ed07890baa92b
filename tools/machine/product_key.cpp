// The init steps of the machine's own settings: the drive-C folder and the product key with
// its paths inside the machine root (the raw folder and the kept folder are made with it).
#include <string>

#include "base/registry.h"
#include "platform/files/machine_folder.h"
#include "platform/files/path_map.h"
#include "platform/machine.h"
#include "tools/machine/init_step.h"
#include "tools/machine/verbs.h"

namespace machine_tool {

namespace {

void SetDriveC(const InitOptions& options) {
  if (!platform::SetDriveFolder(L'C', options.driveCFolder))
    throw ToolError{"cannot set drive C's folder to " + options.driveCFolder};
}

// A path inside the machine root as the program sees it: through drive C when its folder holds
// the root, else through the whole-tree drive.
std::wstring MachineWindowsPath(const std::string& relative) {
  return platform::ToWindowsPath(platform::MachinePath(relative));
}

// A folder of job data inside the machine root: administrators only.
void MakeJobFolder(const std::string& relative) {
  if (!platform::MakeFolder(platform::MachinePath(relative), 0700))
    throw ToolError{"cannot make the folder " + platform::MachinePath(relative) + ": " + LastErrorText()};
}

void MakeProductKey(const InitOptions&) {
  SetRegistryString(L"ConfigFile", MachineWindowsPath("config.xml"));
  SetRegistryString(L"LogFile", MachineWindowsPath("vllog.txt"));
  // The raw folder holds the data of the jobs the service takes in; the kept folder that of the
  // jobs that failed, until an administrator removes it.
  MakeJobFolder("raw");
  MakeJobFolder("kept");
  SetRegistryString(L"RawFolder", MachineWindowsPath("raw"));
  SetRegistryString(L"SerialNumber", L"0");
}

const InitStep driveStep(10, "drive C", SetDriveC);
const InitStep productKeyStep(20, "product key", MakeProductKey);

}  // namespace

}  // namespace machine_tool
