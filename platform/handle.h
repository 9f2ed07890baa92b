#pragma once
// Kernel objects and the process's handle table. Every object a HANDLE can name derives from
// KernelObject; a waitable object exposes a file descriptor that poll() watches, so waits on
// several objects are one poll plus the object's own acquire step.
#include <memory>

#include "platform/win_types.h"

namespace platform {

enum class AcquireResult { NotSignalled, Signalled, Abandoned };

class KernelObject {
 public:
  virtual ~KernelObject() = default;

  // The descriptor that becomes readable when the object may have become signalled,
  // or -1 when the object cannot be waited on.
  virtual int WaitFd() const { return -1; }

  // Takes the signalled state if the object has it: consumes an auto-reset event,
  // takes ownership of a mutex. Must not block.
  virtual AcquireResult TryAcquire() { return AcquireResult::NotSignalled; }

  // Undoes a TryAcquire that a wait for all objects could not complete.
  virtual void UndoAcquire() {}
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
