#pragma once
// The base of worker threads. A derived class implements Run, the body of the thread, whose
// result becomes the thread's exit code. Create it suspended so that the derived object is
// complete before Run starts; start it with Resume. A derived class stops its thread by its own
// signal and calls Wait before its members go: the base destructor waits only after the
// derived part is gone.
#include <atomic>

#include "base/noncopyable.h"
#include "platform/kernel/thread.h"

class Thread : public Noncopyable {
 public:
  explicit Thread(platform::DWORD creationFlags);
  // Waits for the thread (see Wait).
  virtual ~Thread();

  virtual platform::DWORD Run() = 0;

  // Returns the previous suspend count; throws Win32Exception on failure (also when the
  // thread could not be created).
  platform::DWORD Resume();
  // Waits for the thread to end and lets its handle go; 0 when no thread is held. A thread
  // that was never started ends at once without running Run.
  platform::DWORD Wait();

 private:
  static platform::DWORD Routine(void* parameter);

  platform::HANDLE handle_;
  bool started_;
  std::atomic<bool> cancelled_{false};
};
