#include "platform/files/path_errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/last_error.h"

namespace platform {

namespace {

std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

DWORD FailForPath(const std::string& posixPath) {
  const int err = errno;
  DWORD code = Win32ErrorFromErrno(err);
  if (err == ENOENT) {
    struct stat info {};
    if (stat(ParentOf(posixPath).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) code = ERROR_PATH_NOT_FOUND;
  }
  SetLastError(code);
  return code;
}

}  // namespace platform
