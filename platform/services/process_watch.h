#pragma once
// The processes that this process has found running, each held by a process descriptor: whether
// one still runs is then a poll of its descriptor instead of a read of /proc. The spooler asks it
// for the senders of the unfinished jobs at every call.
#include "platform/services/process.h"

namespace platform {

// True while the process runs, as IsProcessAlive says (an ended process that was not reaped
// yet counts as gone).
bool IsWatchedProcessRunning(const ProcessIdentity& process);

}  // namespace platform
