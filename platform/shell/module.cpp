/*
 * Reports the running program's path by reading the /proc/self/exe link and mapping it to a
 * Windows path. Only the null module is served.
 */
#include "platform/shell/module.h"

#include <unistd.h>

#include <string>

#include "platform/files/path_map.h"
#include "platform/last_error.h"

namespace platform {

DWORD GetModuleFileNameW(HMODULE module, std::wstring& fileName) {
  if (module != nullptr) return Fail(ERROR_MOD_NOT_FOUND, 0u);
  std::string path(256, '\0');
  for (;;) {
    // readlink truncates silently and adds no terminator, so a length equal to the buffer size may
    // be cut short. The buffer therefore doubles (256, 512, 1024 and so on) until the length is
    // strictly smaller.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return FailWithErrno(), 0u;
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::wstring windowsPath = ToWindowsPath(path);
  if (windowsPath.empty()) return Fail(ERROR_PATH_NOT_FOUND, 0u);
  fileName = windowsPath;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(fileName.size());
}

}  // namespace platform
