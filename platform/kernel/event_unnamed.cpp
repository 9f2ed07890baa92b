/*
 * An in-process event is a mutex-guarded flag mirrored in a non-blocking eventfd, which holds 1
 * while the event is signalled so that waits can poll it. A wait's Context polls the eventfd, its
 * own waiter and the descriptors of attached pending operations, and runs each operation's Perform
 * before checking. It then acquires either a pulse that the wait list holds for its waiter or the
 * event's own signal.
 */
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/kernel/event_object.h"

namespace platform {

class UnnamedEvent::Context : public WaitContext {
 public:
  explicit Context(UnnamedEvent& event) : event_(event), entry_(event.waiters_, waiter_) {}

  void AddPollFds(std::vector<int>& fds) override {
    fds.push_back(event_.fd_.Get());
    fds.push_back(waiter_.Fd());
    std::lock_guard guard(event_.lock_);
    for (const auto& operation : event_.operations_) fds.push_back(operation->Fd());
  }

  void Prepare() override {
    waiter_.Drain();
    std::vector<std::shared_ptr<PendingOperation>> operations;
    {
      std::lock_guard guard(event_.lock_);
      // The list is copied under the lock and run outside it; the copied shared pointers keep each
      // operation alive even if Detach removes it meanwhile.
      operations = event_.operations_;
    }
    for (const auto& operation : operations) operation->Perform();
  }

  AcquireResult TryAcquire() override {
    tookPulse_ = event_.waiters_.TakePulse(&waiter_);
    return tookPulse_ ? AcquireResult::Signalled : event_.TryAcquire();
  }

  void UndoAcquire(AcquireResult) override {
    if (tookPulse_) {
      event_.waiters_.ReturnPulse(&waiter_);
    } else {
      event_.UndoAcquire();
    }
  }

 private:
  UnnamedEvent& event_;
  Waiter waiter_;
  WaiterEntry entry_;
  bool tookPulse_ = false;
};

UnnamedEvent::UnnamedEvent(bool manualReset, bool initialState)
    : manual_(manualReset), fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (initialState) Set();
}

void UnnamedEvent::ClearLocked() {
  signalled_ = false;
  std::uint64_t count = 0;
  // A read returns the counter and zeroes it; when it is already 0 the non-blocking read fails
  // with EAGAIN, which is ignored.
  [[maybe_unused]] const auto drained = read(fd_.Get(), &count, sizeof count);
}

BOOL UnnamedEvent::Set() {
  std::lock_guard guard(lock_);
  // Writing only when the state changes to signalled keeps the counter at 1 at most, so one read
  // drains it.
  if (!signalled_) {
    signalled_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(fd_.Get(), &one, sizeof one);
  }
  return 1;
}

BOOL UnnamedEvent::Reset() {
  std::lock_guard guard(lock_);
  ClearLocked();
  return 1;
}

BOOL UnnamedEvent::Pulse() {
  std::lock_guard guard(lock_);
  waiters_.Pulse(manual_);
  ClearLocked();
  return 1;
}

AcquireResult UnnamedEvent::TryAcquire() {
  std::lock_guard guard(lock_);
  if (!signalled_) return AcquireResult::NotSignalled;
  if (!manual_) ClearLocked();
  return AcquireResult::Signalled;
}

void UnnamedEvent::UndoAcquire() {
  if (!manual_) Set();  // a manual-reset event was not consumed
}

std::unique_ptr<WaitContext> UnnamedEvent::BeginWait() { return std::make_unique<Context>(*this); }

void UnnamedEvent::Attach(std::shared_ptr<PendingOperation> operation) {
  {
    std::lock_guard guard(lock_);
    operations_.push_back(std::move(operation));
  }
  waiters_.WakeAll();  // current waiters start polling it
}

void UnnamedEvent::Detach(const PendingOperation* operation) {
  std::lock_guard guard(lock_);
  std::erase_if(operations_, [operation](const auto& attached) { return attached.get() == operation; });
}

}  // namespace platform
