#pragma once
// Waits on kernel objects with the Windows results: WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i,
// WAIT_TIMEOUT, or WAIT_FAILED with the last error (ERROR_INVALID_HANDLE for a handle that
// names nothing waitable, ERROR_INVALID_PARAMETER for a bad count).
#include "platform/win_types.h"

namespace platform {

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// waitAll false: the first signalled object in handle order. waitAll true: every object at
// once; the result is WAIT_OBJECT_0, or WAIT_ABANDONED_0 + the index of an abandoned mutex.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

}  // namespace platform
