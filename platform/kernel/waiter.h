#pragma once
// The wake-up of one waiting thread, and the list of them that an object keeps. A Waiter is an
// eventfd that stays readable from its Wake until its owner drains it, so a wake-up that comes
// between an attempt and the following poll is never lost.
#include <mutex>
#include <vector>

#include "platform/unique_fd.h"

namespace platform {

class Waiter {
 public:
  Waiter();
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;

  int Fd() const { return fd_.Get(); }
  void Wake();
  void Drain();

  // A pulse given to this waiter and not yet taken (guarded by the list it is entered in).
  bool pulsed = false;

 private:
  UniqueFd fd_;
};

// The waiters of one object. Objects keep their own lock around state changes; the list has
// its own, so waking never needs the object's lock.
class WaitList {
 public:
  void Add(Waiter* waiter);
  void Remove(Waiter* waiter);
  void WakeAll();
  // Gives a pulse to every waiter (all = true) or to the longest-waiting one without a pulse.
  void Pulse(bool all);
  // Takes this waiter's pulse; true when it had one.
  bool TakePulse(Waiter* waiter);
  void ReturnPulse(Waiter* waiter);

 private:
  std::mutex lock_;
  std::vector<Waiter*> waiters_;
};

// Enters a waiter in a list for one scope.
class WaiterEntry {
 public:
  WaiterEntry(WaitList& list, Waiter& waiter) : list_(list), waiter_(waiter) { list_.Add(&waiter_); }
  ~WaiterEntry() { list_.Remove(&waiter_); }
  WaiterEntry(const WaiterEntry&) = delete;
  WaiterEntry& operator=(const WaiterEntry&) = delete;

 private:
  WaitList& list_;
  Waiter& waiter_;
};

}  // namespace platform
