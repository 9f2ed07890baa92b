#include "platform/spooler/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/machine.h"

namespace platform::spooler {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// Gives the folder or file to the machine's owner and closes it to everyone else, as far as
// this process may: root may work on a machine that another administrator owns, who could not
// read what root made there otherwise; and a folder that an older version made open to others
// is closed. False with errno set.
bool MakePrivate(int fd, mode_t mode) {
  struct stat status {};
  if (!GiveToMachineOwner(fd) || fstat(fd, &status) != 0) return false;
  return (status.st_mode & 07777) == mode || fchmod(fd, mode) == 0;
}

}  // namespace

UniqueFd OpenPrivateFolder(int parent, const std::string& name) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  // Opened first and made only when missing: making a folder that is there already takes the lock
  // of the folder above, which every job and every client of the machine would queue for.
  UniqueFd folder(openat(parent, name.c_str(), kFlags));
  if (!folder.Valid() && errno == ENOENT) {
    if (mkdirat(parent, name.c_str(), kFolderMode) != 0 && errno != EEXIST) return UniqueFd();
    folder.Reset(openat(parent, name.c_str(), kFlags));
  }
  if (folder.Valid() && !MakePrivate(folder.Get(), kFolderMode)) folder.Reset();
  return folder;
}

UniqueFd CreatePrivateFile(int folder, const std::string& name) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  UniqueFd file(openat(folder, name.c_str(), kFlags, kFileMode));
  if (!file.Valid() && errno == EEXIST && unlinkat(folder, name.c_str(), 0) == 0)
    file.Reset(openat(folder, name.c_str(), kFlags, kFileMode));
  if (file.Valid() && !MakePrivate(file.Get(), kFileMode)) file.Reset();
  return file;
}

}  // namespace platform::spooler
