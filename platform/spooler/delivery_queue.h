#pragma once
// The jobs that a process hands to their ports, on a bounded number of threads: the jobs of one
// port go one after another (a port's server tells the jobs of one process apart only as the one
// printing job that the process delivers), a few ports at once, and the jobs beyond wait in their
// port's queue holding no thread, however many they are and however long a port keeps them.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/win_types.h"

namespace platform::spooler {

class DeliveryQueue {
 public:
  struct Road {
    // The port the job would go to now; none when it goes nowhere.
    std::function<std::optional<std::wstring>(DWORD jobId)> portOf;
    // Hands the job to its port, and ends it there.
    std::function<void(DWORD jobId)> deliver;
    // Ends a job that no thread can take: none runs, and none could be made.
    std::function<void(DWORD jobId)> leftWithoutThread;
  };

  DeliveryQueue(Road road, std::size_t mostThreads) : road_(std::move(road)), mostThreads_(mostThreads) {}

  // The job goes to its port once a thread is free for that port.
  void Add(DWORD jobId);
  // Waits until every job added has ended.
  void WaitAll();

 private:
  void Work();
  // The next job of a port that no thread serves, its port then served; none when there is none.
  std::optional<std::pair<DWORD, std::wstring>> TakeNextLocked();
  void EndedLocked();

  const Road road_;
  const std::size_t mostThreads_;
  std::mutex lock_;
  std::condition_variable ended_;
  std::deque<DWORD> unsorted_;                         // jobs whose port is not looked up yet
  std::map<std::wstring, std::deque<DWORD>> waiting_;  // jobs by their port, none empty
  std::set<std::wstring> served_;                      // the ports that a thread delivers to
  std::wstring lastTaken_;                             // the port last given a thread
  std::size_t threads_ = 0;
  std::size_t unended_ = 0;  // jobs added and not ended
};

}  // namespace platform::spooler
