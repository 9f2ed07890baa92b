#include "platform/kernel/thread.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/handle.h"
#include "platform/kernel/current_thread.h"
#include "platform/kernel/mutex_object.h"
#include "platform/last_error.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// What the thread and its handles share.
struct ThreadState {
  LPTHREAD_START_ROUTINE routine = nullptr;
  void* parameter = nullptr;
  std::mutex lock;
  std::condition_variable changed;
  DWORD suspendCount = 0;
  bool cancelled = false;  // never resumed and no handle left: end without running
  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
  pid_t id = 0;
  UniqueFd doneFd;  // an eventfd, readable once the thread has ended
};

class ThreadObject : public KernelObject {
 public:
  explicit ThreadObject(std::shared_ptr<ThreadState> state) : state_(std::move(state)) {}

  ~ThreadObject() override {
    std::lock_guard guard(state_->lock);
    if (state_->suspendCount > 0) {
      state_->cancelled = true;
      state_->changed.notify_all();
    }
  }

  int WaitFd() const override { return state_->doneFd.Get(); }

  AcquireResult TryAcquire() override {
    std::lock_guard guard(state_->lock);
    return state_->finished ? AcquireResult::Signalled : AcquireResult::NotSignalled;
  }

  ThreadState& State() { return *state_; }

 private:
  std::shared_ptr<ThreadState> state_;
};

// The state of the calling thread when the layer made it; null in other threads.
thread_local ThreadState* ownState = nullptr;

void FinishThread(ThreadState& state, DWORD exitCode) {
  // As on Windows, the thread's mutexes are abandoned before its handle is signalled.
  AbandonOwnedMutexes();
  {
    std::lock_guard guard(state.lock);
    state.exitCode = exitCode;
    state.finished = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(state.doneFd.Get(), &one, sizeof one);
}

void* ThreadMain(void* argument) {
  const std::unique_ptr<std::shared_ptr<ThreadState>> handed(static_cast<std::shared_ptr<ThreadState>*>(argument));
  const std::shared_ptr<ThreadState> state = std::move(*handed);
  bool run;
  {
    std::unique_lock guard(state->lock);
    state->id = CurrentThreadId();
    state->changed.notify_all();
    state->changed.wait(guard, [&] { return state->suspendCount == 0 || state->cancelled; });
    run = !state->cancelled;
  }
  ownState = state.get();
  const DWORD exitCode = run ? state->routine(state->parameter) : 0;
  ownState = nullptr;
  FinishThread(*state, exitCode);
  return nullptr;
}

std::shared_ptr<ThreadObject> Thread(HANDLE handle) { return LookupHandleAs<ThreadObject>(handle); }

}  // namespace

HANDLE CreateThread(const SECURITY_ATTRIBUTES*, std::size_t stackSize, LPTHREAD_START_ROUTINE routine, void* parameter,
                    DWORD creationFlags, DWORD* threadId) {
  if (routine == nullptr) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  auto state = std::make_shared<ThreadState>();
  state->routine = routine;
  state->parameter = parameter;
  state->suspendCount = (creationFlags & CREATE_SUSPENDED) != 0 ? 1 : 0;
  state->doneFd.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!state->doneFd.Valid()) {
    FailWithErrno();
    return nullptr;
  }
  auto object = std::make_shared<ThreadObject>(state);

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (stackSize != 0) pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stackSize, PTHREAD_STACK_MIN));
  auto* handed = new std::shared_ptr<ThreadState>(state);
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, &ThreadMain, handed);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    delete handed;
    return Fail<HANDLE>(error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : Win32ErrorFromErrno(error), nullptr);
  }
  if (threadId != nullptr) {
    std::unique_lock guard(state->lock);
    state->changed.wait(guard, [&] { return state->id != 0; });
    *threadId = static_cast<DWORD>(state->id);
  }
  return RegisterHandle(std::move(object));
}

void ExitThread(DWORD exitCode) {
  if (ownState != nullptr) {
    FinishThread(*ownState, exitCode);
  } else {
    AbandonOwnedMutexes();
  }
  // The kernel's exit of one thread: glibc's would unwind the stack, and unwinding may not pass
  // the destructors from which a thread that must not go on is ended. The thread's state stays
  // alive with the handles that share it; its stack is not reclaimed.
  for (;;) syscall(SYS_exit, exitCode);
}

DWORD ResumeThread(HANDLE thread) {
  const auto object = Thread(thread);
  if (!object) return static_cast<DWORD>(-1);
  ThreadState& state = object->State();
  std::lock_guard guard(state.lock);
  const DWORD previous = state.suspendCount;
  if (previous > 0 && --state.suspendCount == 0) state.changed.notify_all();
  return previous;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  const auto object = Thread(thread);
  if (!object) return 0;
  if (exitCode == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  ThreadState& state = object->State();
  std::lock_guard guard(state.lock);
  *exitCode = state.finished ? state.exitCode : STILL_ACTIVE;
  return 1;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(CurrentThreadId()); }

}  // namespace platform
