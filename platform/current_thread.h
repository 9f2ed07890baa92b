#pragma once
// The calling thread's id as the kernel knows it (what GetCurrentThreadId returns).
#include <sys/types.h>
#include <unistd.h>

namespace platform {

inline pid_t CurrentThreadId() {
  static thread_local const pid_t id = gettid();
  return id;
}

}  // namespace platform
