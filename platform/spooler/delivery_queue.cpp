#include "platform/spooler/delivery_queue.h"

#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform::spooler {

void DeliveryQueue::Add(DWORD jobId) {
  {
    const std::lock_guard guard(lock_);
    unsorted_.push_back(jobId);
    ++unended_;
    if (threads_ >= mostThreads_) return;  // a thread that runs takes it in turn
    ++threads_;
  }
  // Made outside the lock: the new thread takes the lock first thing. It starts with the identity
  // of the thread that makes it: the caller's.
  try {
    std::thread([this] { Work(); }).detach();
    return;
  } catch (const std::system_error&) {
  }
  std::vector<DWORD> stranded;
  {
    const std::lock_guard guard(lock_);
    // The threads that run take the job in turn; with none, no job would ever go.
    if (--threads_ != 0) return;
    for (const auto& [port, jobs] : waiting_) stranded.insert(stranded.end(), jobs.begin(), jobs.end());
    stranded.insert(stranded.end(), unsorted_.begin(), unsorted_.end());
    waiting_.clear();
    unsorted_.clear();
  }
  for (const DWORD stray : stranded) {
    road_.leftWithoutThread(stray);
    const std::lock_guard guard(lock_);
    EndedLocked();
  }
}

void DeliveryQueue::WaitAll() {
  std::unique_lock guard(lock_);
  ended_.wait(guard, [this] { return unended_ == 0; });
}

void DeliveryQueue::Work() {
  std::unique_lock guard(lock_);
  for (;;) {
    // New jobs are sorted to their ports first, so that a port that has just been given jobs
    // takes its turn beside those that already wait.
    if (!unsorted_.empty()) {
      const DWORD jobId = unsorted_.front();
      unsorted_.pop_front();
      guard.unlock();
      const std::optional<std::wstring> port = road_.portOf(jobId);
      guard.lock();
      if (port) {
        waiting_[*port].push_back(jobId);
      } else {
        EndedLocked();
      }
    } else if (auto next = TakeNextLocked()) {
      guard.unlock();
      road_.deliver(next->first);
      guard.lock();
      served_.erase(next->second);
      EndedLocked();
    } else {
      --threads_;
      ended_.notify_all();
      return;
    }
  }
}

std::optional<std::pair<DWORD, std::wstring>> DeliveryQueue::TakeNextLocked() {
  const auto takeFrom = [this](std::map<std::wstring, std::deque<DWORD>>::iterator port) {
    std::pair<DWORD, std::wstring> next{port->second.front(), port->first};
    port->second.pop_front();
    if (port->second.empty()) waiting_.erase(port);
    served_.insert(next.second);
    lastTaken_ = next.second;
    return next;
  };
  // The ports take turns: the search begins after the port last given a thread, so that ports
  // late in the order are not held back while earlier ones have jobs waiting.
  const auto after = waiting_.upper_bound(lastTaken_);
  for (auto port = after; port != waiting_.end(); ++port) {
    if (served_.count(port->first) == 0) return takeFrom(port);
  }
  for (auto port = waiting_.begin(); port != after; ++port) {
    if (served_.count(port->first) == 0) return takeFrom(port);
  }
  return std::nullopt;
}

void DeliveryQueue::EndedLocked() {
  if (--unended_ == 0) ended_.notify_all();
}

}  // namespace platform::spooler
