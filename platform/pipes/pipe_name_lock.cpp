#include "platform/pipes/pipe_name_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/files/path_component.h"
#include "platform/last_error.h"
#include "platform/process_own.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// The lock files this process holds locks in, each open once while it holds any, with the
// bytes it holds: a lock of one open description never conflicts with another of the same, so
// two servings of one name in this process are told apart here. A forked child opens the files
// anew: it shares no lock with its parent.
struct LockFiles {
  struct File {
    UniqueFd fd;
    std::set<long long> held;
  };
  std::mutex lock;
  std::map<std::string, File> files;  // by path
};

bool SetByteLock(int fd, long long offset, short type) {
  struct flock byte {};
  byte.l_type = type;
  byte.l_whence = SEEK_SET;
  byte.l_start = static_cast<off_t>(offset);
  byte.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &byte) == 0;
}

}  // namespace

PipeNameLock PipeNameLock::Take(const std::string& lockPath, const std::string& socketPath) {
  // A byte below 2^62: every offset the file system takes.
  const auto offset = static_cast<long long>(HashOfBytes(socketPath) >> 2);
  LockFiles& files = ProcessOwn<LockFiles>();
  const std::lock_guard guard(files.lock);
  auto found = files.files.find(lockPath);
  if (found == files.files.end()) {
    UniqueFd fd(open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid()) return FailWithErrno(), PipeNameLock();
    found = files.files.emplace(lockPath, LockFiles::File{std::move(fd), {}}).first;
  }
  LockFiles::File& file = found->second;
  if (file.held.count(offset) != 0) return Fail(ERROR_PIPE_BUSY, PipeNameLock());
  if (!SetByteLock(file.fd.Get(), offset, F_WRLCK)) {
    const bool busy = errno == EAGAIN || errno == EACCES;
    if (busy) {
      SetLastError(ERROR_PIPE_BUSY);
    } else {
      FailWithErrno();
    }
    if (file.held.empty()) files.files.erase(found);
    return PipeNameLock();
  }
  file.held.insert(offset);
  return PipeNameLock(lockPath, offset);
}

PipeNameLock::PipeNameLock(PipeNameLock&& other) noexcept
    : lockPath_(std::exchange(other.lockPath_, std::string())), offset_(other.offset_) {}

PipeNameLock::~PipeNameLock() {
  if (!Held()) return;
  LockFiles& files = ProcessOwn<LockFiles>();
  const std::lock_guard guard(files.lock);
  const auto found = files.files.find(lockPath_);
  if (found == files.files.end()) return;
  LockFiles::File& file = found->second;
  SetByteLock(file.fd.Get(), offset_, F_UNLCK);
  file.held.erase(offset_);
  // Closing the file drops no lock of this process then: it holds none in it.
  if (file.held.empty()) files.files.erase(found);
}

}  // namespace platform
