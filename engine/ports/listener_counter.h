#pragma once
// The count of a port's live listener threads, under a lock of its own, so that Stop can wait
// for none to be left without taking a lock the listeners hold. A process-local condition
// serves: a port of a thousand costs no kernel object for it.
#include <condition_variable>
#include <cstdint>
#include <mutex>

class ListenerCounter {
 public:
  void Enter();
  // The counter is not touched after the count is left: the port may go at once.
  void Leave();
  // Whether no listener is left.
  bool None();
  // Returns once the count is 0, logging the error "Waiting for thread to exit." after every
  // 30 s that it is not.
  void WaitForZero();

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::int32_t count_ = 0;
};
