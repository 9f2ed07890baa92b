#pragma once
// Handing a spooled job to its printer's port, on a thread of the calling process.
#include "platform/win_types.h"

namespace platform::spooler {

// Starts the job's delivery. A job that is paused, still spooling or printing already, or
// gone, or whose printer is paused, is left as it is.
void HandToPort(DWORD jobId);

}  // namespace platform::spooler
