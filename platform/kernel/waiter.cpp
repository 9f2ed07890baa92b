/*
 * Waiter wraps a non-blocking eventfd: Wake adds one to its counter so the descriptor polls
 * readable, and Drain reads the counter back to zero. WaitList guards its waiters and their pulsed
 * flags with its own mutex; Pulse marks and wakes waiters, TakePulse clears a mark, ReturnPulse
 * restores it.
 */
#include "platform/kernel/waiter.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace platform {

Waiter::Waiter() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  // An eventfd that cannot be made is thrown as std::bad_alloc.
  if (!fd_.Valid()) throw std::bad_alloc();
}

void Waiter::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(fd_.Get(), &one, sizeof one);
}

void Waiter::Drain() {
  std::uint64_t count = 0;
  // Non-blocking, so draining a counter already at zero returns at once.
  [[maybe_unused]] const auto read = ::read(fd_.Get(), &count, sizeof count);
}

void WaitList::Add(Waiter* waiter) {
  std::lock_guard guard(lock_);
  waiters_.push_back(waiter);
}

void WaitList::Remove(Waiter* waiter) {
  std::lock_guard guard(lock_);
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), waiter), waiters_.end());
}

void WaitList::WakeAll() {
  std::lock_guard guard(lock_);
  for (Waiter* waiter : waiters_) waiter->Wake();
}

void WaitList::Pulse(bool all) {
  std::lock_guard guard(lock_);
  for (Waiter* waiter : waiters_) {
    // A waiter already holding a pulse is skipped, so a single pulse goes to the next one without.
    if (waiter->pulsed) continue;
    waiter->pulsed = true;
    waiter->Wake();
    if (!all) break;
  }
}

bool WaitList::TakePulse(Waiter* waiter) {
  std::lock_guard guard(lock_);
  return std::exchange(waiter->pulsed, false);
}

void WaitList::ReturnPulse(Waiter* waiter) {
  std::lock_guard guard(lock_);
  waiter->pulsed = true;
  waiter->Wake();
}

}  // namespace platform
