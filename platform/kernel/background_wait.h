#pragma once
// Waits that no thread of the caller's sits in: one thread of the process waits for them all,
// and runs each wait's routine on a kept thread (work_items.h) once the wait is satisfied or its
// time-out has passed. A thousand ports that wait for their first client then cost one thread,
// not a thousand.
#include <functional>

#include "platform/win_types.h"

namespace platform {

// Waits for the first of the objects to be signalled, as WaitForMultipleObjects does without
// waitAll, then runs `done` once with the wait's result: WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i
// or WAIT_TIMEOUT. The objects stay alive until then, whatever becomes of their handles. False
// with the last error when the wait cannot be begun (a bad handle or count, no descriptor or
// thread left); `done` never runs then. Not for mutexes: the waiting thread would own them.
BOOL WaitInBackground(DWORD count, const HANDLE* handles, DWORD milliseconds, std::function<void(DWORD)> done);

}  // namespace platform
