#pragma once
// The calling thread's id as the kernel knows it (what GetCurrentThreadId returns).
#include <sys/types.h>

namespace platform {

pid_t CurrentThreadId();

}  // namespace platform
