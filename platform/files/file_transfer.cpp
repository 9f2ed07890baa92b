#include "platform/files/file_transfer.h"

#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/accounts/file_loan.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/file_system.h"
#include "platform/files/path_errors.h"
#include "platform/files/replacement_file.h"
#include "platform/last_error.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask or the folder's default access list
constexpr mode_t kMakersOnly = 0600;

// The source of a move, once copied: removed by the thread, or by its lender when it is a file
// lent to the account the thread acts as.
bool RemoveMovedSource(const std::string& from) {
  if (unlink(from.c_str()) == 0) return true;
  if ((errno == EACCES || errno == EPERM) && IsLentToCallingThread(from)) return RemoveLentFile(from);
  return FailForPath(from), false;
}

// Gives the open file the permissions of a new file made in the folder beside the target, so
// that a moved file reads as a written one would. The new file made to learn them is never
// committed: it has no name in the folder where the file system allows it (a process killed
// meanwhile leaves nothing there), and elsewhere the target's next writer removes it when a
// killed process left it.
bool GiveNewFilePermissions(int file, int folder, const std::string& target) {
  const ReplacementFile probe(folder, target, kNewFileMode);
  if (!probe.Valid()) return false;
  struct stat made {};
  if (fstat(probe.Fd(), &made) != 0) return FailWithErrno(), false;
  struct stat current {};
  if (fstat(file, &current) != 0) return FailWithErrno(), false;
  if (made.st_gid != current.st_gid && fchown(file, static_cast<uid_t>(-1), made.st_gid) != 0)
    return FailWithErrno(), false;
  // The access list of a new file (without one: the same as its mode) carries the mode too.
  const acl_t access = acl_get_fd(probe.Fd());
  const bool given = access != nullptr && acl_set_fd(file, access) == 0;
  if (access != nullptr) acl_free(access);
  if (given) return true;
  return fchmod(file, made.st_mode & 07777) == 0 || (FailWithErrno(), false);
}

}  // namespace

bool CopyIntoFolder(const std::string& from, int folder, const std::string& name, bool replace,
                    TargetPermissions permissions) {
  const UniqueFd source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!source.Valid()) return FailForPath(from), false;
  struct stat info {};
  if (fstat(source.Get(), &info) != 0 || S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED, false);
  const bool keepMode = permissions == TargetPermissions::kSource;
  ReplacementFile copy(folder, name, keepMode ? kMakersOnly : kNewFileMode);
  return copy.Valid() && CopyDescriptor(source.Get(), copy.Fd()) &&
         (!keepMode || fchmod(copy.Fd(), info.st_mode & 07777) == 0 || (FailWithErrno(), false)) &&
         copy.Commit(replace, ERROR_FILE_EXISTS);
}

bool MoveIntoFolder(const std::string& from, int folder, const std::string& name, DWORD flags,
                    TargetPermissions permissions) {
  if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) != 0)
    return Fail(ERROR_INVALID_PARAMETER, false);
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  bool renamed = false;
  if (permissions == TargetPermissions::kNewInFolder) {
    // Set on the file before it is in place, so that it is never there with the source's mode.
    const UniqueFd source(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    renamed = source.Valid() && GiveNewFilePermissions(source.Get(), folder, name) &&
              RenameEntry(AT_FDCWD, from, folder, name, replace, ERROR_ALREADY_EXISTS);
    if (!source.Valid()) FailForPath(from);
  } else {
    renamed = RenameEntry(AT_FDCWD, from, folder, name, replace, ERROR_ALREADY_EXISTS);
  }
  if (!renamed) {
    // Another file system, or a file lent to the account the thread acts as, whose folder is not
    // the account's to change: copy, then remove the source.
    const DWORD error = GetLastError();
    const bool copy = (error == ERROR_NOT_SAME_DEVICE && (flags & MOVEFILE_COPY_ALLOWED) != 0) ||
                      (error == ERROR_ACCESS_DENIED && IsLentToCallingThread(from));
    if (!copy || !CopyIntoFolder(from, folder, name, replace, permissions) || !RemoveMovedSource(from)) return false;
  }
  if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && fsync(folder) != 0) return FailWithErrno(), false;
  return true;
}

}  // namespace platform
