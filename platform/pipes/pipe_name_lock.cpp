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

// Drops the byte's mark; the file closes with the last mark, and closing it then drops no lock
// of this process: it holds none in it.
void Unmark(LockFiles& files, const std::string& lockPath, long long offset) {
  const std::lock_guard guard(files.lock);
  const auto found = files.files.find(lockPath);
  if (found == files.files.end()) return;
  found->second.held.erase(offset);
  if (found->second.held.empty()) files.files.erase(found);
}

}  // namespace

PipeNameLock PipeNameLock::Take(const std::string& lockPath, const std::string& socketPath) {
  // A byte below 2^62: every offset the file system takes.
  const auto offset = static_cast<long long>(HashOfBytes(socketPath) >> 2);
  LockFiles& files = ProcessOwn<LockFiles>();
  int fd = -1;
  {
    const std::lock_guard guard(files.lock);
    auto found = files.files.find(lockPath);
    if (found == files.files.end()) {
      UniqueFd opened(open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (!opened.Valid()) return FailWithErrno(), PipeNameLock();
      found = files.files.emplace(lockPath, LockFiles::File{std::move(opened), {}}).first;
    }
    LockFiles::File& file = found->second;
    if (file.held.count(offset) != 0) return Fail(ERROR_PIPE_BUSY, PipeNameLock());
    // Marked held before the kernel is asked, which is done without this process's lock: the
    // kernel walks every lock of the file, and a thousand names started at once would queue for
    // each other's walk. The mark keeps the file open and the byte this call's alone meanwhile.
    file.held.insert(offset);
    fd = file.fd.Get();
  }
  if (SetByteLock(fd, offset, F_WRLCK)) return PipeNameLock(lockPath, offset);
  const bool busy = errno == EAGAIN || errno == EACCES;
  if (busy) {
    SetLastError(ERROR_PIPE_BUSY);
  } else {
    FailWithErrno();
  }
  Unmark(files, lockPath, offset);
  return PipeNameLock();
}

PipeNameLock::PipeNameLock(PipeNameLock&& other) noexcept
    : lockPath_(std::exchange(other.lockPath_, std::string())), offset_(other.offset_) {}

PipeNameLock::~PipeNameLock() {
  if (!Held()) return;
  LockFiles& files = ProcessOwn<LockFiles>();
  int fd = -1;
  {
    const std::lock_guard guard(files.lock);
    const auto found = files.files.find(lockPath_);
    if (found == files.files.end()) return;
    fd = found->second.fd.Get();
  }
  // Released while still marked held, so that no other serving of the name in this process takes
  // the byte in between and loses it to this release.
  SetByteLock(fd, offset_, F_UNLCK);
  Unmark(files, lockPath_, offset_);
}

}  // namespace platform
