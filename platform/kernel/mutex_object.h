#pragma once
// The mutex objects behind mutex handles: ownership by thread and recursion are kept here, in
// the process; what other processes must see (named mutexes) is the "shared part".
#include <sys/types.h>

#include <cstdint>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/handle.h"
#include "platform/kernel/kernel_namespace.h"
#include "platform/kernel/waiter.h"

namespace platform {

class MutexObject : public KernelObject, public std::enable_shared_from_this<MutexObject> {
 public:
  // Takes the mutex for the calling thread when it is free or already the thread's.
  AcquireResult TryAcquire() override;
  void UndoAcquire(AcquireResult taken);
  BOOL Release();
  // Releases the mutex as abandoned when the given thread still owns it (the thread has ended).
  void Abandon(pid_t thread);
  std::unique_ptr<WaitContext> BeginWait() override;

 protected:
  class Context;

  // Takes the shared part without blocking; `abandoned` tells that its previous holder left it
  // without releasing it.
  virtual bool TakeShared(bool& abandoned) = 0;
  // Gives the shared part back; `abandoned` marks it so for the next taker.
  virtual void ReleaseShared(bool abandoned) = 0;

  void AdoptOwnership();  // for a mutex created owned: the calling thread owns it once

  WaitList waiters_;

 private:
  void ReleaseLocked(bool abandoned);

  std::mutex lock_;
  pid_t owner_ = 0;  // the owning thread's id, 0 when free in this process
  unsigned count_ = 0;
};

class MutexObject::Context : public WaitContext {
 public:
  explicit Context(MutexObject& mutex) : mutex_(mutex), entry_(mutex.waiters_, waiter_) {}
  void AddPollFds(std::vector<int>& fds) override { fds.push_back(waiter_.Fd()); }
  void Prepare() override { waiter_.Drain(); }
  AcquireResult TryAcquire() override { return mutex_.TryAcquire(); }
  void UndoAcquire(AcquireResult taken) override { mutex_.UndoAcquire(taken); }

 private:
  MutexObject& mutex_;
  Waiter waiter_;
  WaiterEntry entry_;
};

// Abandons every mutex that the calling thread still owns; its thread calls it as it ends.
void AbandonOwnedMutexes();

class UnnamedMutex : public MutexObject {
 public:
  static std::shared_ptr<UnnamedMutex> Create(bool initialOwner);

 protected:
  bool TakeShared(bool& abandoned) override;
  void ReleaseShared(bool abandoned) override;

 private:
  bool abandoned_ = false;  // guarded by the base's lock
};

// A named mutex: an exclusive flock on its lock file, which records the holder's process id
// while it is held. The kernel drops the flock of a process that dies; the id left behind
// then marks the mutex abandoned for the next taker.
class NamedMutex : public MutexObject {
 public:
  struct Holder {
    std::int32_t process;  // 0 when released
    std::int32_t thread;
  };

  // Writes the record of a new mutex; an initially owned one is locked for the caller.
  static bool Initialise(int fd, bool owned);
  static std::shared_ptr<NamedMutex> Open(std::unique_ptr<NamedObjectFiles> files, bool owned);

  explicit NamedMutex(std::unique_ptr<NamedObjectFiles> files);
  ~NamedMutex() override;
  std::unique_ptr<WaitContext> BeginWait() override;

 protected:
  bool TakeShared(bool& abandoned) override;
  void ReleaseShared(bool abandoned) override;

 private:
  class NamedContext;
  // Wakes the waiters of every process: a write where no record lies.
  void Announce();

  std::unique_ptr<NamedObjectFiles> files_;
  int watch_ = -1;
};

}  // namespace platform
