#pragma once
// The time-out work of an action as the ports' listeners reach it: every listener that wakes asks
// for it, so one does it at a time, and a failure pauses it. A lasting failure (an account that
// can no longer log on, a store that cannot be read) is then met and logged once per pause,
// never in a loop of wakes.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/win_types.h"

// While another listener does the work, the others ask again this much later rather than wait.
inline constexpr platform::DWORD kTimedWorkBusyRetry = 1000;
// After a failure the work is not tried again before this pause has passed.
inline constexpr platform::DWORD kTimedWorkPause = 60000;

// The current system time in milliseconds.
std::int64_t TimedWorkNow();

class TimedWorkGate {
 public:
  TimedWorkGate();

  // The work's wish in milliseconds, put off while another listener does the work or while the
  // work pauses after a failure; INFINITE stays INFINITE.
  platform::DWORD Delay(platform::DWORD wish) const;
  // Does the work unless another listener does it or it pauses. What the work throws starts a
  // pause and goes on to the caller, which logs it.
  void Run(const std::function<void()>& work);

 private:
  struct State;
  // Copies of an action share it, as they share the account they act as.
  std::shared_ptr<State> state_;
};
