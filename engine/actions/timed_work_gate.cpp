/*
 * Runs one piece of timed work shared by several listeners. Run does it under a try-lock and
 * starts a pause when it throws; Delay stretches each listener's wait so it wakes once the work is
 * free or the pause is over.
 */
#include "engine/actions/timed_work_gate.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/clock.h"

struct TimedWorkGate::State {
  std::mutex working;
  std::atomic<bool> busy{false};
  // Milliseconds of the system time before which the work is not tried again.
  std::atomic<std::int64_t> pausedUntil{0};
};

std::int64_t TimedWorkNow() {
  platform::FILETIME now{};
  platform::GetSystemTimeAsFileTime(&now);
  // FILETIME counts 100-nanosecond intervals, so dividing by 10000 gives milliseconds.
  return platform::FileTimeTo100ns(now) / 10000;
}

TimedWorkGate::TimedWorkGate() : state_(std::make_shared<State>()) {}

platform::DWORD TimedWorkGate::Delay(platform::DWORD wish) const {
  if (wish == platform::INFINITE) return wish;
  // busy is set only by the listener holding the lock.
  if (state_->busy) wish = std::max(wish, kTimedWorkBusyRetry);
  const std::int64_t pause = state_->pausedUntil - TimedWorkNow();
  // Clamped below INFINITE so a long pause never becomes an endless wait; e.g. 20000 ms left and a
  // wish of 500 gives 20000.
  if (pause > 0)
    wish = std::max(wish, static_cast<platform::DWORD>(std::min<std::int64_t>(pause, platform::INFINITE - 1)));
  return wish;
}

void TimedWorkGate::Run(const std::function<void()>& work) {
  // try_to_lock: a listener that finds the work under way returns at once instead of queueing
  // behind it.
  std::unique_lock<std::mutex> hold(state_->working, std::try_to_lock);
  if (!hold.owns_lock() || TimedWorkNow() < state_->pausedUntil) return;
  state_->busy = true;
  try {
    work();
  } catch (...) {
    state_->pausedUntil = TimedWorkNow() + kTimedWorkPause;
    state_->busy = false;
    throw;
  }
  state_->busy = false;
}
