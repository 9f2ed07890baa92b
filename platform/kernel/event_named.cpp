/*
 * Named events keep their state in a record shared by every process. Each change reads the record
 * under a thread mutex and an exclusive flock, edits it, and writes it back; the write wakes this
 * process's waiters directly and other processes through the inotify hub. A wait's Context notes
 * the pulse generation at its start, then takes a signal, a manual-reset pulse or an untaken
 * auto-reset pulse token, and UndoAcquire puts back whatever it took.
 */
#include <utility>

#include "platform/kernel/event_object.h"
#include "platform/kernel/inotify_hub.h"
#include "platform/last_error.h"

namespace platform {

namespace {
// Without inotify (or a watch), waits look at the state this often.
constexpr DWORD kFallbackRecheck = 250;
}  // namespace

class NamedEvent::Context : public WaitContext {
 public:
  // The generation is read under the lock, so only pulses after this point count for this wait;
  // returning false writes nothing.
  explicit Context(NamedEvent& event) : event_(event), entry_(event.waiters_, waiter_) {
    event_.Update([this](State& state) {
      start_ = state.generation;
      return false;
    });
  }

  void AddPollFds(std::vector<int>& fds) override {
    const int hub = InotifyHub::Instance().Fd();
    if (hub >= 0) fds.push_back(hub);
    fds.push_back(waiter_.Fd());
  }

  void Prepare() override {
    InotifyHub::Instance().Drain();
    waiter_.Drain();
  }

  AcquireResult TryAcquire() override {
    taken_ = Taken::Nothing;
    event_.Update([this](State& state) {
      if (state.signalled) {
        taken_ = Taken::Signal;
        if (state.manual) return false;
        state.signalled = 0;
        return true;
      }
      if (state.generation == start_) return false;
      if (state.manual) {  // pulsed since this wait began
        // Moving start_ up keeps a later TryAcquire from taking the same pulse twice; the old
        // value is kept for UndoAcquire.
        previousStart_ = std::exchange(start_, state.generation);
        taken_ = Taken::Pulse;
        return false;
      }
      // Example: a wait begun at generation 3 sees a pulse make generation and token 4; 4 > 3, so
      // it takes and zeroes the token, and the next waiter finds 0. A wait begun after the pulse
      // has start 4 and takes nothing.
      if (state.pulseToken > start_) {  // an auto-reset pulse that no earlier waiter took
        token_ = std::exchange(state.pulseToken, 0);
        taken_ = Taken::Token;
        return true;
      }
      return false;
    });
    return taken_ == Taken::Nothing ? AcquireResult::NotSignalled : AcquireResult::Signalled;
  }

  void UndoAcquire(AcquireResult) override {
    switch (taken_) {
      case Taken::Signal:
        event_.Update([](State& state) {
          if (state.manual) return false;
          state.signalled = 1;
          return true;
        });
        break;
      case Taken::Pulse:
        start_ = previousStart_;
        break;
      case Taken::Token:
        event_.Update([this](State& state) {
          // A token left by a later pulse is kept, not overwritten.
          if (state.pulseToken != 0) return false;
          state.pulseToken = token_;
          return true;
        });
        break;
      case Taken::Nothing:
        break;
    }
  }

  // watch_ is negative when AddWatch failed, so no inotify event would wake this wait.
  DWORD RecheckInterval() const override { return event_.watch_ < 0 ? kFallbackRecheck : INFINITE; }

 private:
  enum class Taken { Nothing, Signal, Pulse, Token };
  NamedEvent& event_;
  Waiter waiter_;
  WaiterEntry entry_;
  std::uint64_t start_ = 0;
  std::uint64_t previousStart_ = 0;
  std::uint64_t token_ = 0;
  Taken taken_ = Taken::Nothing;
};

NamedEvent::NamedEvent(std::unique_ptr<NamedObjectFiles> files) : files_(std::move(files)) {
  watch_ = InotifyHub::Instance().AddWatch(files_->DataPath(), &waiters_);
}

NamedEvent::~NamedEvent() { InotifyHub::Instance().RemoveWatch(watch_); }

template <typename Change>
bool NamedEvent::Update(Change change) {
  // A change that returns false skips both the write and the wake-up, and Update still reports
  // success.
  std::lock_guard threads(updateLock_);
  FileLock processes(files_->DataFd());
  State state{};
  ReadRecord(files_->DataFd(), &state, sizeof state);
  if (!change(state)) return true;
  // A failed write sets the last error from errno, and Set, Reset and Pulse return that false.
  if (!WriteRecord(files_->DataFd(), &state, sizeof state)) {
    FailWithErrno();
    return false;
  }
  // The write wakes every process through inotify; this process's waiters are woken at once.
  waiters_.WakeAll();
  return true;
}

BOOL NamedEvent::Set() {
  return Update([](State& state) {
    state.signalled = 1;
    return true;  // written even when it was set: every write wakes the waiters
  });
}

BOOL NamedEvent::Reset() {
  return Update([](State& state) {
    state.signalled = 0;
    return true;
  });
}

BOOL NamedEvent::Pulse() {
  return Update([](State& state) {
    ++state.generation;
    // Only an auto-reset event leaves a token, for exactly one waiter.
    if (!state.manual) state.pulseToken = state.generation;
    state.signalled = 0;
    return true;
  });
}

std::unique_ptr<WaitContext> NamedEvent::BeginWait() { return std::make_unique<Context>(*this); }

}  // namespace platform
