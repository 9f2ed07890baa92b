#include "platform/files/administrators_way.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>

#include "platform/accounts/access_list.h"
#include "platform/last_error.h"
#include "platform/machine.h"

namespace platform {

namespace {

constexpr mode_t kNewFolderMode = 0777;  // narrowed by the umask or the folder's default access list
// Open only to pass through: an account acting on its own (Run As) may pass through a folder on
// the way (mode 711, a home folder, the machine root) without the right to list it.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
constexpr int kMostLinks = 40;  // as the kernel's own resolution

void PutNamesFirst(const std::string& path, std::deque<std::string>& names) {
  std::deque<std::string> first;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".") first.push_back(name);
    start = end + 1;
  }
  names.insert(names.begin(), first.begin(), first.end());
}

UniqueFd OpenStart(const std::string& path) {
  return UniqueFd(open(!path.empty() && path[0] == '/' ? "/" : ".", kFolderFlags));
}

UniqueFd FailOpening() {
  if (errno == ENOENT || errno == ENOTDIR) return Fail(ERROR_PATH_NOT_FOUND, UniqueFd());
  return FailWithErrno(), UniqueFd();
}

}  // namespace

bool ChangedByAdministratorsAlone(int folder) {
  struct stat info {};
  if (fstat(folder, &info) != 0 || !IsMachineAdministrator(info.st_uid) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return false;
  AccessList list(folder);
  // A file system without access lists has nothing but the mode.
  if (!list.Valid()) return errno == EOPNOTSUPP || errno == ENOTSUP;
  return !list.LetsWrite(IsMachineAdministrator);
}

UniqueFd OpenFolderIn(int folder, const std::string& name, bool create) {
  UniqueFd opened(openat(folder, name.c_str(), kFolderFlags | O_NOFOLLOW));
  if (opened.Valid() || errno != ENOENT || !create) return opened;
  if (mkdirat(folder, name.c_str(), kNewFolderMode) != 0 && errno != EEXIST) return UniqueFd();
  return UniqueFd(openat(folder, name.c_str(), kFolderFlags | O_NOFOLLOW));
}

UniqueFd OpenAdministratorsFolder(const std::string& path, bool create) {
  UniqueFd folder = OpenStart(path);
  std::deque<std::string> names;
  PutNamesFirst(path, names);
  for (int links = 0; folder.Valid() && !names.empty();) {
    const std::string name = names.front();
    names.pop_front();
    UniqueFd next = OpenFolderIn(folder.Get(), name, create);
    if (next.Valid()) {
      folder = std::move(next);
      continue;
    }
    const int err = errno;
    char target[PATH_MAX];
    const ssize_t length = readlinkat(folder.Get(), name.c_str(), target, sizeof target);
    if (length <= 0) {
      errno = err;  // no link: what kept it from opening
      return FailOpening();
    }
    if (!ChangedByAdministratorsAlone(folder.Get())) return Fail(ERROR_STOPPED_ON_SYMLINK, UniqueFd());
    if (++links > kMostLinks || static_cast<std::size_t>(length) == sizeof target) {
      errno = length == sizeof target ? ENAMETOOLONG : ELOOP;
      return FailWithErrno(), UniqueFd();
    }
    const std::string way(target, static_cast<std::size_t>(length));
    PutNamesFirst(way, names);
    if (way[0] == '/') folder = OpenStart(way);
  }
  if (!folder.Valid()) return FailOpening();
  return folder;
}

}  // namespace platform
