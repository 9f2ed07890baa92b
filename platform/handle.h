#pragma once
// Kernel objects and the process's handle table. Every object a HANDLE can name derives from
// KernelObject. A waitable object gives each wait a WaitContext: the descriptors that poll()
// watches for it and the object's acquire step, so a wait on several objects is one poll plus
// the acquire steps (see wait.h).
#include <memory>
#include <vector>

#include "platform/win_types.h"

namespace platform {

enum class AcquireResult { NotSignalled, Signalled, Abandoned };

// One wait on one object, alive for the length of one wait call. It is made before the first
// attempt, so nothing that happens between an attempt and the following poll is missed.
class WaitContext {
 public:
  virtual ~WaitContext() = default;

  // Appends the descriptors that become readable when the object may have become signalled.
  virtual void AddPollFds(std::vector<int>& fds) = 0;

  // Runs after every poll and before every attempt: drains wake-ups, runs pending work.
  virtual void Prepare() {}

  // Takes the signalled state if the object has it: consumes an auto-reset event, takes
  // ownership of a mutex. Never blocks.
  virtual AcquireResult TryAcquire() = 0;

  // Undoes a TryAcquire (with its result) that a wait for all objects could not complete.
  virtual void UndoAcquire(AcquireResult taken) = 0;

  // The longest a poll may sleep before the object is checked again; INFINITE for objects
  // whose descriptors announce every change.
  virtual DWORD RecheckInterval() const { return INFINITE; }
};

class KernelObject {
 public:
  virtual ~KernelObject() = default;

  // A simple waitable object offers a level-triggered descriptor (readable while the object
  // is or may be signalled) with these three; the default BeginWait uses them.
  virtual int WaitFd() const { return -1; }
  virtual AcquireResult TryAcquire() { return AcquireResult::NotSignalled; }
  virtual void UndoAcquire() {}

  // Begins one wait on the object; null when the object cannot be waited on.
  virtual std::unique_ptr<WaitContext> BeginWait();
};

// Enters the object in the table and returns its new handle.
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The object a handle names, or null (with ERROR_INVALID_HANDLE as last error).
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  auto object = std::dynamic_pointer_cast<T>(LookupHandle(handle));
  if (!object) LookupHandle(nullptr);  // sets ERROR_INVALID_HANDLE
  return object;
}

// Removes the handle from the table; the object lives on while others hold it.
BOOL CloseHandle(HANDLE handle);

}  // namespace platform
