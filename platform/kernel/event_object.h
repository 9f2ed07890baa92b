#pragma once
// The event objects behind event handles.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/handle.h"
#include "platform/kernel/event.h"
#include "platform/kernel/kernel_namespace.h"
#include "platform/kernel/waiter.h"
#include "platform/unique_fd.h"

namespace platform {

class EventObject : public KernelObject {
 public:
  virtual BOOL Set() = 0;
  virtual BOOL Reset() = 0;
  virtual BOOL Pulse() = 0;
};

// An event of this process: an eventfd that is readable while the event is signalled.
class UnnamedEvent : public EventObject {
 public:
  UnnamedEvent(bool manualReset, bool initialState);

  BOOL Set() override;
  BOOL Reset() override;
  BOOL Pulse() override;

  int WaitFd() const override { return fd_.Get(); }
  AcquireResult TryAcquire() override;
  void UndoAcquire() override;
  std::unique_ptr<WaitContext> BeginWait() override;

  void Attach(std::shared_ptr<PendingOperation> operation);
  void Detach(const PendingOperation* operation);

 private:
  class Context;
  void ClearLocked();

  const bool manual_;
  const UniqueFd fd_;
  std::mutex lock_;
  bool signalled_ = false;
  WaitList waiters_;
  std::vector<std::shared_ptr<PendingOperation>> operations_;
};

// A named event: its state is a record in its data file, changed under flock; every change
// is a write, which wakes the waiters of every process through inotify.
class NamedEvent : public EventObject {
 public:
  struct State {
    std::uint32_t manual;
    std::uint32_t signalled;
    std::uint64_t generation;  // counts pulses
    std::uint64_t pulseToken;  // an auto-reset pulse not yet taken: its generation, else 0
  };

  explicit NamedEvent(std::unique_ptr<NamedObjectFiles> files);
  ~NamedEvent() override;

  BOOL Set() override;
  BOOL Reset() override;
  BOOL Pulse() override;
  std::unique_ptr<WaitContext> BeginWait() override;

 private:
  class Context;
  // Runs a change of the state under the file's lock and writes it back when asked to.
  template <typename Change>
  bool Update(Change change);

  std::unique_ptr<NamedObjectFiles> files_;
  // The threads of this process share one open file, whose flock does not exclude them.
  std::mutex updateLock_;
  WaitList waiters_;
  int watch_ = -1;
};

}  // namespace platform
