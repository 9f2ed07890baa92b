#include "engine/ports/listener_counter.h"

#include <chrono>

#include "base/log.h"

namespace {
constexpr std::chrono::milliseconds kExitWait(30000);
}

void ListenerCounter::Enter() {
  const std::lock_guard guard(lock_);
  ++count_;
}

void ListenerCounter::Leave() {
  // Told under the lock: a waiter that sees 0 returns only after this thread let go of it.
  const std::lock_guard guard(lock_);
  --count_;
  changed_.notify_all();
}

bool ListenerCounter::None() {
  const std::lock_guard guard(lock_);
  return count_ == 0;
}

void ListenerCounter::WaitForZero() {
  std::unique_lock guard(lock_);
  while (!changed_.wait_for(guard, kExitWait, [this] { return count_ == 0; })) {
    guard.unlock();
    Log::Instance().Error(L"Waiting for thread to exit.", false, nullptr);
    guard.lock();
  }
}
