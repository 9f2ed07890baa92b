#include "platform/files/held_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/path_map.h"
#include "platform/last_error.h"

namespace platform {

UniqueFd HoldFile(const std::wstring& path) {
  std::string posixPath;
  if (!MapPath(path, posixPath)) return UniqueFd();
  // Held open, the file cannot end and its identity pass to a new file while it is held.
  UniqueFd held(open(posixPath.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!held.Valid()) FailWithErrno();
  return held;
}

BOOL DeleteHeldFile(const std::wstring& path, const UniqueFd& held) {
  std::string posixPath;
  if (!MapPath(path, posixPath)) return 0;
  struct stat heldStatus {};
  struct stat named {};
  if (!held.Valid() || fstat(held.Get(), &heldStatus) != 0 || lstat(posixPath.c_str(), &named) != 0 ||
      heldStatus.st_ino != named.st_ino || heldStatus.st_dev != named.st_dev) {
    return Fail(ERROR_FILE_NOT_FOUND, 0);
  }
  // A name that is only ever made new, never renamed over, still names the held file here.
  if (unlink(posixPath.c_str()) != 0) return FailWithErrno(), 0;
  return 1;
}

}  // namespace platform
