#include "platform/services/service_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ascii_case.h"
#include "platform/files/machine_folder.h"
#include "platform/files/path_component.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr std::size_t kMaxFileStem = 160;

// The lock file of the service, in a folder that no other account can write (whoever could
// would hold a service's lock and keep it from starting); empty when there is none.
std::string LockPath(const std::wstring& serviceName) {
  const std::string folder = MachinePath("services");
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0 || !IsProtectedFolder(status)) return {};
  return folder + "/" + BoundedPathComponent(AsciiLower(serviceName), kMaxFileStem) + ".lock";
}

// An open-file-description lock over the whole file: it is the open file's, so it is tested
// without being taken, a forked child shares it until its exec closes the file, and it goes
// when the process ends.
struct flock WholeFileWriteLock() {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return lock;
}

}  // namespace

bool HoldServiceLock(const std::wstring& serviceName) {
  if (!MakeFolder(MachinePath("services"), 0700)) return false;
  const std::string path = LockPath(serviceName);
  if (path.empty()) return Fail(ERROR_ACCESS_DENIED, false);
  // Never closed: the lock stays until the process has ended.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return FailWithErrno(), false;
  struct flock lock = WholeFileWriteLock();
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  const bool held = errno == EAGAIN || errno == EACCES;
  const DWORD error = held ? ERROR_SERVICE_ALREADY_RUNNING : FailWithErrno();
  close(fd);
  return Fail(error, false);
}

bool IsServiceProcessRunning(const std::wstring& serviceName) {
  const std::string path = LockPath(serviceName);
  if (path.empty()) return false;
  const UniqueFd file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.Valid()) return false;
  struct flock lock = WholeFileWriteLock();
  return fcntl(file.Get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

}  // namespace platform
