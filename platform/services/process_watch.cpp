#include "platform/services/process_watch.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/process_own.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// The descriptors held at most; past that they are all let go and taken again as asked for.
constexpr std::size_t kMostHeld = 64;

struct Watched {
  std::mutex lock;
  std::map<std::pair<pid_t, std::uint64_t>, UniqueFd> held;
};

Watched& TheWatched() { return ProcessOwn<Watched>(); }

// A process descriptor becomes readable once the last thread of its process has ended, reaped or
// not.
bool HasEnded(int descriptor) {
  pollfd entry{descriptor, POLLIN, 0};
  return poll(&entry, 1, 0) != 0;
}

}  // namespace

bool IsWatchedProcessRunning(const ProcessIdentity& process) {
  if (process.pid == getpid()) return IsProcessAlive(process);  // known without a look
  Watched& table = TheWatched();
  const auto key = std::make_pair(process.pid, process.startTime);
  {
    const std::lock_guard guard(table.lock);
    const auto found = table.held.find(key);
    if (found != table.held.end()) {
      if (!HasEnded(found->second.Get())) return true;
      table.held.erase(found);
      return false;
    }
  }
  // The descriptor is taken before the start time is compared: a process that got the pid after
  // the descriptor was taken started after the one compared, so a match means the descriptor
  // holds the process compared.
  UniqueFd descriptor(static_cast<int>(syscall(SYS_pidfd_open, process.pid, 0)));
  if (!IsProcessAlive(process)) return false;
  if (!descriptor.Valid()) return true;  // known running, looked at again next time
  const std::lock_guard guard(table.lock);
  if (table.held.size() >= kMostHeld) table.held.clear();
  table.held.emplace(key, std::move(descriptor));
  return true;
}

}  // namespace platform
