#pragma once
// The process's one inotify instance, through which waits learn that a named object's file
// has changed in any process. Whichever waiting thread finds the instance readable drains it
// and wakes the waiters of each changed file, so one instance serves every wait of the process.
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/kernel/waiter.h"
#include "platform/unique_fd.h"

namespace platform {

class InotifyHub {
 public:
  static InotifyHub& Instance();

  // The descriptor to poll; -1 when inotify is unavailable (waits then fall back to re-checks).
  int Fd();

  // Watches a file for writes and closes; its changes wake the list. Returns the watch or -1.
  int AddWatch(const std::string& path, WaitList* list);
  void RemoveWatch(int watch);

  // Reads what is queued and wakes the lists of the changed files. Never blocks.
  void Drain();

 private:
  InotifyHub() = default;
  std::mutex lock_;
  bool opened_ = false;
  UniqueFd fd_;
  std::unordered_map<int, WaitList*> watches_;
  friend struct HubReset;
};

}  // namespace platform
