#pragma once
// The processes that this process has found running, each held by a process descriptor: whether
// one still runs is then a poll of its descriptor instead of a read of /proc. The spooler asks it
// for the senders of the unfinished jobs at every call.
#include "platform/services/process.h"

namespace platform {

// True while the process runs. Found running (as IsProcessAlive finds it), a process counts as
// running until the last of its threads has ended, reaped or not; IsProcessAlive counts it as gone
// once its main thread has.
bool IsWatchedProcessRunning(const ProcessIdentity& process);

}  // namespace platform
