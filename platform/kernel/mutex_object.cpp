/*
 * Keeps the ownership and recursion of mutexes in the process and leaves the part other processes
 * see to each kind's TakeShared and ReleaseShared. A thread-local list remembers, by weak pointer,
 * each mutex the thread owns, so that the thread's end abandons them. Every path that frees a
 * mutex wakes its waiters only after letting go of the lock.
 */
#include "platform/kernel/mutex_object.h"

#include <algorithm>
#include <utility>

#include "platform/kernel/current_thread.h"
#include "platform/last_error.h"

namespace platform {

namespace {

// The mutexes that the thread owns: when it ends still owning one, the mutex is abandoned.
struct OwnedMutexes {
  std::vector<std::weak_ptr<MutexObject>> mutexes;

  ~OwnedMutexes() { AbandonAll(); }

  void AbandonAll() {
    const pid_t thread = CurrentThreadId();
    // The list is emptied before the walk, and a mutex already destroyed is skipped by lock().
    for (auto& owned : std::exchange(mutexes, {})) {
      if (auto mutex = owned.lock()) mutex->Abandon(thread);
    }
  }

  void Remove(const MutexObject* mutex) {
    std::erase_if(mutexes, [mutex](const auto& owned) {
      const auto live = owned.lock();
      // Expired entries are dropped along with the one named.
      return !live || live.get() == mutex;
    });
  }
};

thread_local OwnedMutexes ownedMutexes;

}  // namespace

void AbandonOwnedMutexes() { ownedMutexes.AbandonAll(); }

AcquireResult MutexObject::TryAcquire() {
  std::lock_guard guard(lock_);
  const pid_t me = CurrentThreadId();
  // Recursive take: a mutex taken twice by one thread needs two Releases before it is free.
  if (owner_ == me) {
    ++count_;
    return AcquireResult::Signalled;
  }
  if (owner_ != 0) return AcquireResult::NotSignalled;
  bool abandoned = false;
  // The shared part can be refused, for a named mutex when another process holds it.
  if (!TakeShared(abandoned)) return AcquireResult::NotSignalled;
  owner_ = me;
  count_ = 1;
  ownedMutexes.mutexes.push_back(weak_from_this());
  return abandoned ? AcquireResult::Abandoned : AcquireResult::Signalled;
}

void MutexObject::AdoptOwnership() {
  std::lock_guard guard(lock_);
  owner_ = CurrentThreadId();
  count_ = 1;
  ownedMutexes.mutexes.push_back(weak_from_this());
}

void MutexObject::ReleaseLocked(bool abandoned) {
  owner_ = 0;
  count_ = 0;
  ReleaseShared(abandoned);
}

void MutexObject::UndoAcquire(AcquireResult taken) {
  {
    std::lock_guard guard(lock_);
    if (count_ > 1) {
      --count_;
      return;
    }
    // Undoing the first take passes the abandoned mark on, so the next taker still sees the mutex
    // as abandoned.
    ReleaseLocked(taken == AcquireResult::Abandoned);
    ownedMutexes.Remove(this);
  }
  waiters_.WakeAll();
}

BOOL MutexObject::Release() {
  {
    std::lock_guard guard(lock_);
    // A thread that does not own the mutex fails, and so does any thread when the mutex is free.
    if (owner_ != CurrentThreadId()) return Fail(ERROR_NOT_OWNER, 0);
    if (--count_ > 0) return 1;
    ReleaseLocked(false);
    ownedMutexes.Remove(this);
  }
  waiters_.WakeAll();
  return 1;
}

void MutexObject::Abandon(pid_t thread) {
  {
    std::lock_guard guard(lock_);
    if (owner_ != thread) return;
    ReleaseLocked(true);
  }
  waiters_.WakeAll();
}

std::unique_ptr<WaitContext> MutexObject::BeginWait() { return std::make_unique<Context>(*this); }

std::shared_ptr<UnnamedMutex> UnnamedMutex::Create(bool initialOwner) {
  auto mutex = std::make_shared<UnnamedMutex>();
  if (initialOwner) mutex->AdoptOwnership();
  return mutex;
}

bool UnnamedMutex::TakeShared(bool& abandoned) {
  // Reports the mark left by the last release and clears it; the shared part is always free here,
  // since owner_ already decides.
  abandoned = std::exchange(abandoned_, false);
  return true;
}

void UnnamedMutex::ReleaseShared(bool abandoned) { abandoned_ = abandoned; }

}  // namespace platform
