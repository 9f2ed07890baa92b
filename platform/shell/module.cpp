#include "platform/shell/module.h"

#include <unistd.h>

#include <string>

#include "platform/files/path_map.h"
#include "platform/last_error.h"

namespace platform {

std::string RunningProgramPath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return FailWithErrno(), std::string();
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

DWORD GetModuleFileNameW(HMODULE module, std::wstring& fileName) {
  if (module != nullptr) return Fail(ERROR_MOD_NOT_FOUND, 0u);
  const std::string path = RunningProgramPath();
  if (path.empty()) return 0u;
  const std::wstring windowsPath = ToWindowsPath(path);
  if (windowsPath.empty()) return Fail(ERROR_PATH_NOT_FOUND, 0u);
  fileName = windowsPath;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(fileName.size());
}

}  // namespace platform
