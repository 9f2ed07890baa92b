#include "platform/spooler/spool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/machine_folder.h"
#include "platform/last_error.h"
#include "platform/machine.h"

namespace platform::spooler {

namespace {

constexpr mode_t kSpoolFolderMode = 01733;

std::string SpoolFolder() { return MachinePath("spool"); }

std::string SpoolFilePath(DWORD jobId) { return SpoolFolder() + "/" + std::to_string(jobId) + ".spl"; }

bool EnsureSpoolFolder() { return MakeFolder(SpoolFolder(), kSpoolFolderMode); }

}  // namespace

UniqueFd CreateSpoolFile(DWORD jobId) {
  if (!EnsureSpoolFolder()) return UniqueFd();
  UniqueFd file(open(SpoolFilePath(jobId).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.Valid()) FailWithErrno();
  return file;
}

UniqueFd OpenSpoolFile(DWORD jobId) {
  UniqueFd file(open(SpoolFilePath(jobId).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.Valid()) FailWithErrno();
  return file;
}

void RemoveSpoolFiles(const std::vector<DWORD>& jobIds) {
  for (DWORD id : jobIds) unlink(SpoolFilePath(id).c_str());
}

}  // namespace platform::spooler
