#pragma once
// A table that belongs to this process: made when first asked for, never destroyed (threads may
// still use it while statics end), and made anew in a forked child, whose parent's threads are
// gone and may have held its lock.
#include <pthread.h>

#include <mutex>

namespace platform {

// The process's T; firstMade runs once, after the first T of the process is made.
template <typename T>
T& ProcessOwn(void (*firstMade)() = nullptr) {
  static T* current = nullptr;
  static const int registered = pthread_atfork(nullptr, nullptr, [] { current = new T; });
  (void)registered;
  static std::once_flag created;
  std::call_once(created, [firstMade] {
    if (current == nullptr) current = new T;
    if (firstMade != nullptr) firstMade();
  });
  return *current;
}

}  // namespace platform
