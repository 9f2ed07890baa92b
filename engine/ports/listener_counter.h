#pragma once
// The count of a port's live listener threads, with an event set after every change, so that
// Stop can wait for none to be left without taking a lock the listeners hold.
#include <atomic>
#include <cstdint>

#include "base/event.h"

class ListenerCounter {
 public:
  void Enter();
  void Leave();
  // Returns once the count is 0, logging the error "Waiting for thread to exit." after every
  // 30 s that it is not.
  void WaitForZero();

 private:
  std::atomic<std::int32_t> count_{0};
  Event changed_{false};
};
