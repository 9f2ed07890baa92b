#include "platform/files/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_system.h"
#include "platform/files/file_transfer.h"
#include "platform/files/held_file.h"
#include "platform/files/machine_folder.h"
#include "platform/files/path_errors.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"

namespace platform {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// The name the file takes in the folder at this attempt: its own first, then "<stem>-<n>" with
// its extension.
std::string NameAt(const std::string& name, unsigned attempt) {
  if (attempt == 0) return name;
  const auto dot = name.rfind('.');
  const std::size_t stemEnd = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, stemEnd) + "-" + std::to_string(attempt) + name.substr(stemEnd);
}

// A file that was lent to another account may still be that account's, or let it in: it becomes
// the process's own again, for it alone.
bool MakeProcessOnly(int file) {
  return fchown(file, geteuid(), getegid()) == 0 &&
         (fremovexattr(file, "system.posix_acl_access") == 0 || errno == ENODATA || errno == EOPNOTSUPP) &&
         fchmod(file, kFileMode) == 0;
}

std::string MoveToFolder(const std::wstring& path, const UniqueFd* held, const std::string& folder) {
  std::string from;
  if (!MapPath(path, from)) return {};
  const UniqueFd file(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.Valid()) return FailForPath(from), std::string();
  struct stat info {};
  if (fstat(file.Get(), &info) != 0) return FailWithErrno(), std::string();
  if (!S_ISREG(info.st_mode)) return Fail(ERROR_ACCESS_DENIED, std::string());
  if (held != nullptr && !IsHeldFile(info, *held)) return Fail(ERROR_FILE_NOT_FOUND, std::string());
  if (!MakeProcessOnly(file.Get())) return FailWithErrno(), std::string();
  if (!MakeFolder(folder, kFolderMode)) return {};
  const UniqueFd target(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!target.Valid()) return FailForPath(folder), std::string();
  const std::string name = from.substr(from.rfind('/') + 1);
  for (unsigned attempt = 0;; ++attempt) {
    const std::string kept = NameAt(name, attempt);
    if (MoveIntoFolder(from, target.Get(), kept, MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH,
                       TargetPermissions::kSource))
      return folder + "/" + kept;
    // A rename reports a taken name one way, a copy the other.
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return {};
  }
}

}  // namespace

std::string KeepFile(const std::wstring& path, const UniqueFd* held, const std::string& folder) {
  const std::string kept = MoveToFolder(path, held, folder);
  if (held != nullptr) EndHold(*held);  // leaves the last error as it is
  return kept;
}

}  // namespace platform
