#pragma once
// Mutexes, owned by a thread and recursive within it. An unnamed mutex lives in this process; a
// named one ("Global\...") is shared by every process of the machine (see kernel_namespace.h).
// A mutex whose owning thread ended, or whose holder process died, without releasing it is
// taken with WAIT_ABANDONED.
#include "platform/kernel/security.h"
#include "platform/win_types.h"

namespace platform {

// Sets the last error to ERROR_ALREADY_EXISTS when a named mutex existed (its initial owner
// flag is then ignored), else to 0. A name that belongs to an object of another kind fails
// with ERROR_INVALID_HANDLE.
HANDLE CreateMutexW(const SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, const wchar_t* name);

// Fails with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

}  // namespace platform
