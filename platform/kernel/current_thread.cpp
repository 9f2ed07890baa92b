#include "platform/kernel/current_thread.h"

#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {

thread_local pid_t cachedId = 0;

// A forked child's one thread is a new thread: it must not keep its parent thread's id.
void ForgetInChild() { cachedId = 0; }

}  // namespace

pid_t CurrentThreadId() {
  if (cachedId == 0) {
    static const int registered = pthread_atfork(nullptr, nullptr, &ForgetInChild);
    (void)registered;
    cachedId = gettid();
  }
  return cachedId;
}

}  // namespace platform
