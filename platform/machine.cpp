#include "platform/machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/unique_fd.h"

namespace platform {

std::string MachineRoot() {
  const char* root = std::getenv("VELLORAN_MACHINE");
  if (root != nullptr && *root != '\0') return root;
  return "/var/lib/velloran";
}

std::string MachinePath(const std::string& relative) {
  std::string path = MachineRoot();
  if (!path.empty() && path.back() != '/') path += '/';
  return path + relative;
}

bool IsMachineAdministrator(uid_t account) {
  if (account == 0) return true;
  struct stat root {};
  return stat(MachineRoot().c_str(), &root) == 0 && root.st_uid == account;
}

bool GiveToMachineOwner(int fd) {
  if (geteuid() != 0) return true;
  struct stat root {};
  struct stat file {};
  if (fstat(fd, &file) != 0 || stat(MachineRoot().c_str(), &root) != 0) return false;
  if (file.st_uid == root.st_uid && file.st_gid == root.st_gid) return true;
  // Also for a descriptor opened only to name the file (O_PATH).
  return fchownat(fd, "", root.st_uid, root.st_gid, AT_EMPTY_PATH) == 0;
}

bool GiveToMachineOwner(const std::string& path) {
  // Opened only to name the file, so that a socket gives its own node, not the socket's.
  const UniqueFd file(open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!file.Valid() || fstat(file.Get(), &status) != 0) return false;
  // A file of several names may be one from elsewhere that was linked in: it stays whose it is.
  if (!(S_ISREG(status.st_mode) || S_ISSOCK(status.st_mode)) || status.st_nlink != 1) {
    errno = EPERM;
    return false;
  }
  return GiveToMachineOwner(file.Get());
}

std::string HostName() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "localhost";
  return host;
}

}  // namespace platform
