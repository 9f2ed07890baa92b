/*
 * Stores each job's data as <id>.spl in the machine root's private spool folder. Every call opens
 * the folder afresh through OpenSpoolFolder while ActAsProcess is held, and failures go to the
 * last error through FailWithErrno. A writer keeps a shared flock on its file, and a remover takes
 * an exclusive lock without waiting, so only files nobody is writing are swept. SpoolFileJob maps
 * an open descriptor back to its job, and IsSoleSpoolFile confirms the match.
 */
#include "platform/spooler/spool_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdio>

#include "platform/accounts/impersonation.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/spooler/private_files.h"

namespace platform::spooler {

UniqueFd OpenSpoolFolder() {
  const UniqueFd root(open(MachineRoot().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The comma operator sets the last error from errno first, then returns the empty handle.
  if (!root.Valid()) return FailWithErrno(), UniqueFd();
  UniqueFd folder = OpenPrivateFolder(root.Get(), "spool");
  if (!folder.Valid()) FailWithErrno();
  return folder;
}

std::string SpoolFileName(DWORD jobId) { return std::to_string(jobId) + ".spl"; }

UniqueFd CreateSpoolFile(DWORD jobId) {
  const ActAsProcess spooler;
  const UniqueFd folder = OpenSpoolFolder();
  if (!folder.Valid()) return UniqueFd();
  UniqueFd file = CreatePrivateFile(folder.Get(), SpoolFileName(jobId));
  // Many holders may share this lock, but it blocks the exclusive try in RemoveUnwrittenSpoolFile
  // for as long as the file stays open.
  if (!file.Valid() || flock(file.Get(), LOCK_SH) != 0) return FailWithErrno(), UniqueFd();
  return file;
}

UniqueFd OpenSpoolFile(DWORD jobId) {
  const ActAsProcess spooler;
  const UniqueFd folder = OpenSpoolFolder();
  if (!folder.Valid()) return UniqueFd();
  UniqueFd file(openat(folder.Get(), SpoolFileName(jobId).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.Valid()) FailWithErrno();
  return file;
}

void RemoveSpoolFiles(const std::vector<DWORD>& jobIds) {
  if (jobIds.empty()) return;
  const ActAsProcess spooler;
  const UniqueFd folder = OpenSpoolFolder();
  if (!folder.Valid()) return;
  // A failed unlinkat, such as for a file that is already gone, is ignored, and every id is still
  // tried.
  for (DWORD id : jobIds) unlinkat(folder.Get(), SpoolFileName(id).c_str(), 0);
}

std::vector<DWORD> SpoolFolderJobs() {
  const ActAsProcess spooler;
  std::vector<DWORD> jobs;
  UniqueFd folder = OpenSpoolFolder();
  DIR* listing = folder.Valid() ? fdopendir(folder.Get()) : nullptr;
  if (listing == nullptr) return jobs;
  // closedir closes the descriptor, so the handle must give it up or it would be closed twice.
  folder.Release();  // the listing owns it now
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    DWORD jobId = 0;
    // Only an exact "<id>.spl" with a nonzero id counts: "007.spl" parses to 7 but is not "7.spl",
    // and "0.spl" or "5.spl.tmp" are skipped too.
    if (std::from_chars(name.data(), name.data() + name.size(), jobId).ec == std::errc() && jobId != 0 &&
        name == SpoolFileName(jobId)) {
      jobs.push_back(jobId);
    }
  }
  closedir(listing);
  return jobs;
}

void RemoveUnwrittenSpoolFile(DWORD jobId) {
  const ActAsProcess spooler;
  const UniqueFd folder = OpenSpoolFolder();
  if (!folder.Valid()) return;
  const std::string name = SpoolFileName(jobId);
  // A missing file is left alone; LOCK_NB below makes the lock attempt fail at once instead of
  // waiting for a writer.
  const UniqueFd file(openat(folder.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  // Its writer holds its lock until the document ends, and removes the file itself then.
  if (file.Valid() && flock(file.Get(), LOCK_EX | LOCK_NB) == 0) unlinkat(folder.Get(), name.c_str(), 0);
}

bool IsSoleSpoolFile(DWORD jobId, int fd) {
  const ActAsProcess spooler;
  const UniqueFd folder = OpenSpoolFolder();
  struct stat spooled {};
  struct stat given {};
  // Matching device and inode ties the open file to the folder's entry, and a link count of 1
  // rejects a copy reachable by a hard link elsewhere.
  return folder.Valid() && fstatat(folder.Get(), SpoolFileName(jobId).c_str(), &spooled, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(fd, &given) == 0 && S_ISREG(given.st_mode) && given.st_nlink == 1 && given.st_dev == spooled.st_dev &&
         given.st_ino == spooled.st_ino;
}

DWORD SpoolFileJob(int fd) {
  // The name the file was opened by tells which job it claims to be; IsSoleSpoolFile checks it.
  char link[64];
  // On Linux this link names the path the descriptor was opened by.
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return 0;
  const std::string name(target, static_cast<std::size_t>(length));
  // With no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole name is taken.
  const std::string base = name.substr(name.rfind('/') + 1);
  DWORD jobId = 0;
  if (std::from_chars(base.data(), base.data() + base.size(), jobId).ec != std::errc() || jobId == 0 ||
      base != SpoolFileName(jobId))
    return 0;
  return IsSoleSpoolFile(jobId, fd) ? jobId : 0;
}

}  // namespace platform::spooler
