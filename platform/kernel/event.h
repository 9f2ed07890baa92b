#pragma once
// Events. An unnamed event lives in this process; a named one ("Global\...") is shared by every
// process of the machine (see kernel_namespace.h). Opening an existing named event keeps its
// reset mode and state and sets the last error to ERROR_ALREADY_EXISTS; a name that belongs to
// an object of another kind fails with ERROR_INVALID_HANDLE.
#include <memory>

#include "platform/kernel/security.h"
#include "platform/win_types.h"

namespace platform {

HANDLE CreateEventW(const SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, const wchar_t* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads that wait when it is called (all of them for a manual-reset event, one
// for an auto-reset event) and leaves the event not signalled.
BOOL PulseEvent(HANDLE event);

// Work that a wait on an unnamed event runs: emulated overlapped I/O attaches its pending
// operation to the record's event, and every wait on that event polls the operation's
// descriptor and calls Perform, which completes the record (CompleteOverlapped) once it can.
// Perform may run on several waiting threads at once and must guard itself.
class PendingOperation {
 public:
  virtual ~PendingOperation() = default;
  virtual int Fd() const = 0;
  virtual void Perform() = 0;
};
BOOL AttachPendingOperation(HANDLE event, std::shared_ptr<PendingOperation> operation);
void DetachPendingOperation(HANDLE event, const PendingOperation* operation);

}  // namespace platform
