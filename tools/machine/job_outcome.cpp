/*
 * Decides, once delivery has ended, whether a job left the queue, waits on a paused printer, or is
 * stuck. It reads the job and then the printer's status, and a stuck job becomes a ToolError with
 * the job's status text or its paused state.
 */
#include "tools/machine/job_outcome.h"

#include "platform/codepage.h"
#include "platform/spooler/spooler.h"
#include "tools/machine/verbs.h"

namespace machine_tool {

JobOutcome OutcomeOf(platform::HANDLE printer, platform::DWORD jobId, const std::string& printerName) {
  platform::JOB_INFO_2W job;
  // A job that GetJobW no longer finds is taken as delivered.
  if (!platform::GetJobW(printer, jobId, job)) return JobOutcome::Printed;
  platform::PRINTER_INFO_2W info;
  const bool failed = (job.Status & platform::JOB_STATUS_ERROR) != 0;
  if (!failed && platform::GetPrinterW(printer, info) && (info.Status & platform::PRINTER_STATUS_PAUSED) != 0) {
    return JobOutcome::HeldByPausedPrinter;
  }
  std::string reason;
  if (!job.pStatus.empty()) {
    reason = ": " + platform::WideToUtf8(job.pStatus);
  } else if ((job.Status & platform::JOB_STATUS_PAUSED) != 0) {
    reason = ": the job is paused";
  }
  throw ToolError{"job " + std::to_string(jobId) + " stays in the queue of " + printerName + reason};
}

}  // namespace machine_tool
