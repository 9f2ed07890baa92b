// The init step of the configuration file: a new machine starts with an empty configuration,
// so the service's first load finds a file to read. A file already at that path is kept.
#include "base/files.h"
#include "engine/config/settings.h"
#include "tools/machine/init_step.h"

namespace machine_tool {

namespace {

void MakeConfiguration(const InitOptions&) {
  const std::wstring path = GetConfigFilePath();
  if (FileExists(path)) return;
  Settings().Write(path);
}

const InitStep configurationStep(40, "configuration file", MakeConfiguration);

}  // namespace

}  // namespace machine_tool
