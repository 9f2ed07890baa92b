#include "platform/kernel/work_items.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/accounts/impersonation.h"
#include "platform/last_error.h"
#include "platform/process_own.h"

namespace platform {

namespace {

// How long a kept thread waits for another item before it ends, and how many wait at most: the
// threads a burst of items needed do not all stay.
constexpr std::chrono::seconds kIdleLife{30};
constexpr std::size_t kMostWaiting = 16;

struct WorkItem {
  LPTHREAD_START_ROUTINE routine;
  void* context;
  std::uint64_t number;  // tells an item from another with the same routine and context
};

struct WorkQueue {
  std::mutex lock;
  std::condition_variable queued;
  std::deque<WorkItem> items;   // guarded by lock
  std::size_t waiting = 0;      // threads waiting for an item; guarded by lock
  std::uint64_t nextNumber = 0;  // guarded by lock
};

WorkQueue& TheQueue() { return ProcessOwn<WorkQueue>(); }

void* RunItems(void*) {
  WorkQueue& queue = TheQueue();
  std::unique_lock guard(queue.lock);
  for (;;) {
    if (queue.waiting >= kMostWaiting && queue.items.empty()) return nullptr;
    ++queue.waiting;
    const bool found = queue.queued.wait_for(guard, kIdleLife, [&] { return !queue.items.empty(); });
    --queue.waiting;
    if (!found) return nullptr;
    const WorkItem item = queue.items.front();
    queue.items.pop_front();
    guard.unlock();
    item.routine(item.context);
    // An item that left the thread acting as an account must not hand that to the next one; a
    // thread that cannot act as the process again does nothing more.
    if (!RevertToSelf()) return nullptr;
    guard.lock();
  }
}

}  // namespace

BOOL QueueUserWorkItem(LPTHREAD_START_ROUTINE routine, void* context, DWORD) {
  if (routine == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  WorkQueue& queue = TheQueue();
  std::uint64_t number = 0;
  {
    const std::lock_guard guard(queue.lock);
    number = queue.nextNumber++;
    queue.items.push_back(WorkItem{routine, context, number});
    // Each waiting thread takes one item; an item beyond them gets a thread of its own.
    if (queue.items.size() <= queue.waiting) {
      queue.queued.notify_one();
      return 1;
    }
  }
  // Made without the lock: the new thread takes it first thing.
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, &RunItems, nullptr);
  pthread_attr_destroy(&attributes);
  if (error == 0) return 1;
  // A thread that ended an item meanwhile may have taken it: it runs then.
  const std::lock_guard guard(queue.lock);
  const auto item =
      std::find_if(queue.items.begin(), queue.items.end(), [&](const WorkItem& queued) { return queued.number == number; });
  if (item == queue.items.end()) return 1;
  queue.items.erase(item);
  return Fail(error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : Win32ErrorFromErrno(error), 0);
}

}  // namespace platform
