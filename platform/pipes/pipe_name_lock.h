#pragma once
// Which process serves a pipe name: the one that holds the name's lock. Every name of a machine
// is locked in one file, the pipe folder's ".names.lock" (no pipe name maps to a hidden file):
// the lock of a name is a write lock on the byte of that file that a hash of its socket path
// selects, held by the process's one open description of the file, so that the kernel drops it
// when the process ends. Serving a name thus makes no file of its own beside its socket, and a
// thousand names started at once do not queue for the folder to create and remove a thousand
// lock files. Two names whose hashes meet (one chance in 2^62) cannot be served by two
// processes at once; one process serves both.
#include <string>

#include "platform/win_types.h"

namespace platform {

class PipeNameLock {
 public:
  PipeNameLock() = default;
  // Releases the lock.
  ~PipeNameLock();
  PipeNameLock(PipeNameLock&& other) noexcept;
  PipeNameLock& operator=(PipeNameLock&&) = delete;
  PipeNameLock(const PipeNameLock&) = delete;
  PipeNameLock& operator=(const PipeNameLock&) = delete;

  // Takes the lock of the name whose socket is socketPath (in the pipe folder of the machine
  // whose lock file is lockPath). Not held, with the last error set, when it cannot be taken:
  // ERROR_PIPE_BUSY when another process holds it, or this one does for another serving of the
  // name that has not ended yet.
  static PipeNameLock Take(const std::string& lockPath, const std::string& socketPath);

  bool Held() const { return !lockPath_.empty(); }

 private:
  PipeNameLock(std::string lockPath, long long offset) : lockPath_(std::move(lockPath)), offset_(offset) {}

  std::string lockPath_;  // empty when not held
  long long offset_ = 0;
};

}  // namespace platform
