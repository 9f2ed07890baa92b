/*
 * Makes the layer's folders and judges whether an existing folder is shut to other accounts,
 * reporting failures through the last error.
 */
#include "platform/files/machine_folder.h"

#include <unistd.h>

#include <cerrno>

#include "platform/last_error.h"

namespace platform {

bool MakeFolder(const std::string& path, mode_t mode) {
  if (mkdir(path.c_str(), mode) == 0) {
    // mkdir applies the umask to the mode, so mode 0777 under umask 022 would be 0755 until chmod
    // sets it exactly.
    if (chmod(path.c_str(), mode) != 0) return FailWithErrno(), false;
    return true;
  }
  if (errno == EEXIST) return true;
  if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND, false);
  return FailWithErrno(), false;
}

bool IsProtectedFolder(const struct stat& status) {
  // The 022 bits are group and other write, so mode 0755 passes and 0775 fails.
  return S_ISDIR(status.st_mode) && (status.st_uid == 0 || status.st_uid == geteuid()) && (status.st_mode & 022) == 0;
}

}  // namespace platform
