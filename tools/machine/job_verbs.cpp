// cancel-job, resend-job: an administrator's hand on one job of a printer's queue, such as a job
// that its port did not take.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "tools/machine/escaped_text.h"
#include "tools/machine/init_step.h"
#include "tools/machine/job_outcome.h"
#include "tools/machine/open_printer.h"
#include "tools/machine/printer_arguments.h"
#include "tools/machine/printer_errors.h"

namespace machine_tool {

namespace {

platform::DWORD JobId(const std::string& text) {
  const bool digits = !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos;
  const unsigned long long id = digits ? std::stoull(text) : 0;
  if (id == 0 || id > 0xFFFFFFFFull) VerbArguments::RefuseValue("not a job id: " + text);
  return static_cast<platform::DWORD>(id);
}

// Runs the job command; a job that is not the printer's is named as such.
void ControlJob(platform::HANDLE printer, const std::string& name, platform::DWORD jobId, platform::DWORD command,
                const char* what) {
  if (platform::SetJobW(printer, jobId, 0, nullptr, command)) return;
  if (platform::GetLastError() == platform::ERROR_INVALID_PARAMETER)
    throw ToolError{"the printer " + name + " has no job " + std::to_string(jobId)};
  SpoolerFailure(std::string(what) + std::to_string(jobId) + " of " + name);
}

int CancelJob(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 2, "cancel-job PRINTER ID");
  const platform::DWORD jobId = JobId(arguments.Operand(1));
  RequireMachine();
  const std::string& name = arguments.Operand(0);
  const PrinterHandle printer = OpenPrinter(name, platform::PRINTER_ALL_ACCESS);
  ControlJob(printer.Get(), name, jobId, platform::JOB_CONTROL_CANCEL, "cannot cancel job ");
  platform::JOB_INFO_2W job;
  if (platform::GetJobW(printer.Get(), jobId, job)) {
    std::printf("job %u goes to its port now; it leaves the queue of %s once that ends\n", jobId,
                EscapeControlCharacters(name).c_str());
  }
  return 0;
}

// Sends a job that its port did not take to the port again, and waits as print does.
int ResendJob(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 2, "resend-job PRINTER ID");
  const platform::DWORD jobId = JobId(arguments.Operand(1));
  RequireMachine();
  const std::string& name = arguments.Operand(0);
  const PrinterHandle printer = OpenPrinter(name, platform::PRINTER_ALL_ACCESS);
  platform::JOB_INFO_2W job;
  if (platform::GetJobW(printer.Get(), jobId, job) &&
      (job.Status & (platform::JOB_STATUS_SPOOLING | platform::JOB_STATUS_PRINTING)) != 0) {
    throw ToolError{"job " + std::to_string(jobId) + " of " + name + " is on its way to its port already"};
  }
  ControlJob(printer.Get(), name, jobId, platform::JOB_CONTROL_RESTART, "cannot send again job ");
  platform::WaitForJobDeliveries();
  if (OutcomeOf(printer.Get(), jobId, name) == JobOutcome::HeldByPausedPrinter) {
    std::printf("job %u waits in the queue of %s until the printer is resumed\n", jobId,
                EscapeControlCharacters(name).c_str());
    return 0;
  }
  std::printf("printed job %u on %s\n", jobId, EscapeControlCharacters(name).c_str());
  return 0;
}

const Verb cancelJobVerb("cancel-job", "cancel-job PRINTER ID    remove a job from the printer's queue", CancelJob);
const Verb resendJobVerb("resend-job",
                         "resend-job PRINTER ID    send a job that its port did not take to the port again", ResendJob);

}  // namespace

}  // namespace machine_tool
