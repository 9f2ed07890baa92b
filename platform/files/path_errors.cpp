/*
 * Turns errno into the Win32 last error for a path, looking at the parent to tell a missing file
 * from a missing folder.
 */
#include "platform/files/path_errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/files/path_map.h"
#include "platform/last_error.h"

namespace platform {

DWORD FailForPath(const std::string& posixPath) {
  const int err = errno;
  DWORD code = Win32ErrorFromErrno(err);
  if (err == ENOENT) {
    struct stat info {};
    if (stat(FolderOf(posixPath).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) code = ERROR_PATH_NOT_FOUND;
  }
  SetLastError(code);
  return code;
}

}  // namespace platform
