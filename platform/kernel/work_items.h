#pragma once
// Work items: routines run on threads that the process keeps for them. A thread that has run an
// item waits a while for the next one before it ends, so that items that follow one another find
// a thread ready, with its stack and what its calls cache already made, instead of paying for a
// new thread each time.
#include "platform/kernel/thread.h"
#include "platform/win_types.h"

namespace platform {

constexpr DWORD WT_EXECUTEDEFAULT = 0x0;
// The item may run long: another item never waits for it, whatever the flag.
constexpr DWORD WT_EXECUTELONGFUNCTION = 0x10;

// Runs the routine with the context on a kept thread, at once: a thread that waits for work takes
// it, else a new one is made. The thread acts as the process when the routine starts, whatever an
// earlier item left. False with the last error when no thread could be made; the routine does
// not run then.
BOOL QueueUserWorkItem(LPTHREAD_START_ROUTINE routine, void* context, DWORD flags);

}  // namespace platform
