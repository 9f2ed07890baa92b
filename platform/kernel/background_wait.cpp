#include "platform/kernel/background_wait.h"

#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/kernel/wait_contexts.h"
#include "platform/kernel/work_items.h"
#include "platform/last_error.h"
#include "platform/process_own.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How soon a routine that found no thread to run on is queued again, and how often a wait whose
// descriptors could not all be watched is checked instead.
constexpr std::chrono::milliseconds kShortagePause{10};

struct BackgroundWait {
  WaitContexts waits;
  UniqueFd descriptors;  // an epoll set of the descriptors that announce its objects' changes
  std::optional<Clock::time_point> deadline;
  std::optional<Clock::time_point> nextCheck;  // for objects that announce not every change
  std::set<int> watched;                       // what descriptors holds
  bool joined = false;                         // descriptors is in the waiting thread's set
  std::function<void(DWORD)> done;
};

struct Finished {
  std::function<void(DWORD)> done;
  DWORD result;
};

DWORD RunFinished(void* parameter) {
  const std::unique_ptr<Finished> finished(static_cast<Finished*>(parameter));
  finished->done(finished->result);
  return 0;
}

// Makes the wait's epoll set hold what its objects announce their changes on now; false when
// some descriptor could not be added.
bool Watch(BackgroundWait& wait) {
  std::vector<int> fds;
  for (auto& context : wait.waits.contexts) context->AddPollFds(fds);
  std::set<int> wanted(fds.begin(), fds.end());
  wanted.erase(wanted.begin(), wanted.lower_bound(0));  // none to watch, as poll reads them
  bool all = true;
  for (const int fd : wait.watched) {
    if (wanted.count(fd) == 0) epoll_ctl(wait.descriptors.Get(), EPOLL_CTL_DEL, fd, nullptr);
  }
  // One watched before is modified first: a number that now names another descriptor than when
  // it was added is unknown to the set (the set forgot the closed one), and is added.
  for (const int fd : wanted) {
    epoll_event event{EPOLLIN, {.fd = fd}};
    if (wait.watched.count(fd) != 0) {
      if (epoll_ctl(wait.descriptors.Get(), EPOLL_CTL_MOD, fd, &event) == 0) continue;
      if (errno != ENOENT) {
        all = false;
        continue;
      }
    }
    if (epoll_ctl(wait.descriptors.Get(), EPOLL_CTL_ADD, fd, &event) != 0) all = false;
  }
  wait.watched = wanted;
  return all;
}

// The process's one thread that waits for the background waits.
class WaitingThread {
 public:
  // False with the last error when the thread cannot be started; the wait is not taken then.
  bool Add(std::unique_ptr<BackgroundWait> wait) {
    bool first = false;
    {
      const std::lock_guard guard(lock_);
      if (!Started()) return false;
      first = added_.empty();
      added_.push_back(std::move(wait));
    }
    // One wake-up for the waits added before the thread takes them, given without the lock that
    // every port's start takes.
    if (first) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto written = write(wake_.Get(), &one, sizeof one);
    }
    return true;
  }

 private:
  bool Started() {
    if (running_) return true;
    UniqueFd epoll(epoll_create1(EPOLL_CLOEXEC));
    UniqueFd wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!epoll.Valid() || !wake.Valid()) return FailWithErrno(), false;
    epoll_event event{EPOLLIN, {.ptr = nullptr}};
    if (epoll_ctl(epoll.Get(), EPOLL_CTL_ADD, wake.Get(), &event) != 0) return FailWithErrno(), false;
    epoll_ = std::move(epoll);
    wake_ = std::move(wake);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, &WaitingThread::Run, this);
    pthread_attr_destroy(&attributes);
    if (error != 0) return Fail(ERROR_NOT_ENOUGH_MEMORY, false);
    running_ = true;
    return true;
  }

  static void* Run(void* self) {
    static_cast<WaitingThread*>(self)->Loop();
    return nullptr;
  }

  void Loop() {
    epoll_event ready[64];
    int readyCount = 0;
    for (;;) {
      std::set<BackgroundWait*> due;
      for (int i = 0; i < readyCount; ++i) {
        if (ready[i].data.ptr != nullptr) {
          due.insert(static_cast<BackgroundWait*>(ready[i].data.ptr));
        } else {
          std::uint64_t count = 0;
          [[maybe_unused]] const auto drained = read(wake_.Get(), &count, sizeof count);
        }
      }
      TakeAdded(due);
      const Clock::time_point now = Clock::now();
      for (BackgroundWait* wait : timed_) {
        if ((wait->deadline && *wait->deadline <= now) || (wait->nextCheck && *wait->nextCheck <= now)) {
          due.insert(wait);
        }
      }
      for (BackgroundWait* wait : due) Check(*wait);
      QueueFinished();
      readyCount = epoll_wait(epoll_.Get(), ready, std::size(ready), Timeout());
      if (readyCount < 0) readyCount = 0;  // interrupted: everything is looked at again
    }
  }

  // The waits added since the last look join the thread's set here, on the thread itself: a set
  // that joins another takes the kernel's one lock of nested sets. A wait whose set cannot join
  // is looked at in short steps instead.
  void TakeAdded(std::set<BackgroundWait*>& due) {
    std::vector<std::unique_ptr<BackgroundWait>> added;
    {
      const std::lock_guard guard(lock_);
      added.swap(added_);
    }
    for (auto& wait : added) {
      due.insert(wait.get());
      epoll_event event{EPOLLIN, {.ptr = wait.get()}};
      wait->joined = epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, wait->descriptors.Get(), &event) == 0;
      if (wait->deadline) timed_.insert(wait.get());
      waits_.emplace(wait.get(), std::move(wait));
    }
  }

  // Satisfies the wait if it can be now, else watches what it waits on.
  void Check(BackgroundWait& wait) {
    for (auto& context : wait.waits.contexts) context->Prepare();
    std::optional<DWORD> result = AttemptAny(wait.waits.contexts);
    const Clock::time_point now = Clock::now();
    if (!result && wait.deadline && *wait.deadline <= now) result = WAIT_TIMEOUT;
    if (result) return Finish(wait, *result);
    wait.nextCheck.reset();
    if (wait.waits.recheck != INFINITE) wait.nextCheck = now + std::chrono::milliseconds(wait.waits.recheck);
    if (!Watch(wait) || !wait.joined) {
      wait.nextCheck = std::min(wait.nextCheck.value_or(now + kShortagePause), now + kShortagePause);
    }
    if (wait.deadline || wait.nextCheck) {
      timed_.insert(&wait);
    } else {
      timed_.erase(&wait);
    }
  }

  void Finish(BackgroundWait& wait, DWORD result) {
    if (wait.joined) epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, wait.descriptors.Get(), nullptr);
    timed_.erase(&wait);
    finished_.push_back(std::make_unique<Finished>(Finished{std::move(wait.done), result}));
    waits_.erase(&wait);  // leaves its objects' wait lists
  }

  // Runs the routines of the satisfied waits, each on a kept thread; one that finds no thread
  // stays queued here and is tried again after a pause.
  void QueueFinished() {
    while (!finished_.empty()) {
      if (!QueueUserWorkItem(&RunFinished, finished_.front().get(), WT_EXECUTELONGFUNCTION)) return;
      finished_.front().release();
      finished_.pop_front();
    }
  }

  int Timeout() const {
    std::optional<Clock::time_point> soonest;
    if (!finished_.empty()) soonest = Clock::now() + kShortagePause;
    for (const BackgroundWait* wait : timed_) {
      for (const auto& when : {wait->deadline, wait->nextCheck}) {
        if (when && (!soonest || *when < *soonest)) soonest = when;
      }
    }
    if (!soonest) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*soonest - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24 * 60 * 60 * 1000));
  }

  std::mutex lock_;
  bool running_ = false;                               // guarded by lock_
  std::vector<std::unique_ptr<BackgroundWait>> added_;  // guarded by lock_
  UniqueFd epoll_;                                      // the waits' sets and wake_
  UniqueFd wake_;
  // The waiting thread's own.
  std::map<BackgroundWait*, std::unique_ptr<BackgroundWait>> waits_;
  std::set<BackgroundWait*> timed_;
  std::deque<std::unique_ptr<Finished>> finished_;
};

}  // namespace

BOOL WaitInBackground(DWORD count, const HANDLE* handles, DWORD milliseconds, std::function<void(DWORD)> done) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr || !done) {
    return Fail(ERROR_INVALID_PARAMETER, 0);
  }
  auto wait = std::make_unique<BackgroundWait>();
  if (!BeginWaits(count, handles, false, wait->waits)) return 0;
  wait->descriptors = UniqueFd(epoll_create1(EPOLL_CLOEXEC));
  if (!wait->descriptors.Valid()) return FailWithErrno(), 0;
  if (milliseconds != INFINITE) wait->deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  wait->done = std::move(done);
  // Filled before the waiting thread's set holds it: a descriptor added to a set that another
  // set watches takes the kernel's one lock of nested sets, which every port's start would
  // otherwise queue for. The waiting thread's first look brings the set up to date.
  Watch(*wait);
  return ProcessOwn<WaitingThread>().Add(std::move(wait)) ? 1 : 0;
}

}  // namespace platform
