#include "platform/files/placed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/descriptor_io.h"
#include "platform/machine.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr mode_t kOwnerOnly = 0600;
constexpr std::size_t kCopyBlock = 1 << 20;

// Only the files of the machine's administrators (this account, or the owner of the machine root,
// to whom the spooler gives its files) are linked: another account's file would stay reachable
// and changeable by it under the new name.
bool IsAdministratorsFile(const struct stat& status) {
  if (status.st_uid == geteuid()) return true;
  struct stat root {};
  return stat(MachineRoot().c_str(), &root) == 0 && status.st_uid == root.st_uid;
}

bool LinkOwnFile(int dataFd, int folder, const std::string& name) {
  struct stat status {};
  if (fstat(dataFd, &status) != 0 || !S_ISREG(status.st_mode) || !IsAdministratorsFile(status)) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(dataFd);
  return linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Copies from the start of dataFd whatever its position, in the kernel where it can.
bool CopyFromStart(int dataFd, int to) {
  loff_t offset = 0;
  for (;;) {
    const ssize_t copied = copy_file_range(dataFd, &offset, to, nullptr, kCopyBlock, 0);
    if (copied == 0) return true;
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    break;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = pread(dataFd, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteWhole(to, buffer, static_cast<std::size_t>(got))) return false;
    offset += got;
  }
}

bool CopyAt(int folder, const std::string& name, int dataFd) {
  const UniqueFd file(openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly));
  return file.Valid() && CopyFromStart(dataFd, file.Get()) && fdatasync(file.Get()) == 0;
}

}  // namespace

bool PlaceFileAt(int folder, const std::string& name, int dataFd) {
  const std::string partial = name + ".part";
  unlinkat(folder, partial.c_str(), 0);
  const auto fail = [&] {
    const int err = errno;
    unlinkat(folder, partial.c_str(), 0);
    errno = err;
    return false;
  };
  if (!LinkOwnFile(dataFd, folder, partial) && !CopyAt(folder, partial, dataFd)) return fail();
  if (renameat(folder, partial.c_str(), folder, name.c_str()) != 0) return fail();
  // The new name survives a crash only once its folder is on the disk.
  return fsync(folder) == 0;
}

}  // namespace platform
