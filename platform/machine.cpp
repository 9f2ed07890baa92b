#include "platform/machine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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

void GiveToMachineOwner(const std::string& path) {
  if (geteuid() != 0) return;
  struct stat root {};
  struct stat file {};
  if (stat(MachineRoot().c_str(), &root) != 0 || lstat(path.c_str(), &file) != 0 || root.st_uid == 0) return;
  if (file.st_uid != root.st_uid || file.st_gid != root.st_gid) lchown(path.c_str(), root.st_uid, root.st_gid);
}

std::string HostName() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "localhost";
  return host;
}

}  // namespace platform
