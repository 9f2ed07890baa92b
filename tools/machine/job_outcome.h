#pragma once
// What became of a job handed to its port, as the verbs that send jobs report it.
#include <string>

#include "platform/win_types.h"

namespace machine_tool {

enum class JobOutcome { Printed, HeldByPausedPrinter };

// Call once the job's delivery has ended. Printed when the job has left the queue (its port
// confirmed it); HeldByPausedPrinter when the printer is paused and keeps it. Otherwise the job
// stays queued: throws ToolError "job ID stays in the queue of PRINTER" with the reason.
JobOutcome OutcomeOf(platform::HANDLE printer, platform::DWORD jobId, const std::string& printerName);

}  // namespace machine_tool
