#pragma once
// The owner of a mutex, unnamed or named, the named mutexes shared across programs, and the
// scope lock on a mutex.
#include <memory>

#include "platform/win_types.h"

class Mutex {
 public:
  // An unnamed mutex, not owned.
  Mutex();
  // A named mutex, not owned; AlreadyExisted tells whether it existed before.
  explicit Mutex(const wchar_t* name);
  virtual ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  bool AlreadyExisted() const { return alreadyExisted_; }
  platform::HANDLE GetHandle() const { return handle_; }

 private:
  bool alreadyExisted_ = false;
  platform::HANDLE handle_ = nullptr;
};

// Held around every entry of the log, by every program that logs.
class LogMutex : public Mutex {
 public:
  LogMutex();
  // The process's log mutex of the machine it works on, opened once and kept rather than made
  // for each entry (opening a named mutex opens its files and watches one); a forked child opens
  // its own, and a process pointed at another machine that machine's.
  static std::shared_ptr<LogMutex> OfThisMachine();
};

// Held open by the console for its lifetime.
class ConsoleMutex : public Mutex {
 public:
  ConsoleMutex();
};

// Takes a mutex for one scope. The wait has no time-out and its result is not examined: an
// abandoned mutex counts as taken. Released on the thread that took it.
class MutexLock {
 public:
  explicit MutexLock(Mutex& mutex);
  ~MutexLock();
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};
