// cancel-job, resend-job: an administrator's hand on one job of a printer's queue, such as a job
// that its port did not take.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "tools/machine/escaped_text.h"
#include "tools/machine/init_step.h"
#include "tools/machine/job_outcome.h"
#include "tools/machine/open_printer.h"
#include "tools/machine/printer_arguments.h"
#include "tools/machine/printer_errors.h"
#include "tools/machine/whole_number.h"

namespace machine_tool {

namespace {

platform::DWORD JobId(const std::string& text) {
  const auto id = WholeNumber(text);
  if (!id || *id == 0) VerbArguments::RefuseValue("not a job id: " + text);
  return *id;
}

// The job that the verb's words name, on its printer opened for an administrator.
struct NamedJob {
  NamedJob(const std::vector<std::string>& args, const char* synopsis)
      : arguments(args, 2, synopsis), name(arguments.Operand(0)), id(JobId(arguments.Operand(1))) {
    RequireMachine();
    printer = std::make_unique<PrinterHandle>(OpenPrinter(name, platform::PRINTER_ALL_ACCESS));
  }

  // Runs the job command; a job that is not the printer's is named as such.
  void Control(platform::DWORD command, const char* what) const {
    if (platform::SetJobW(printer->Get(), id, 0, nullptr, command)) return;
    if (platform::GetLastError() == platform::ERROR_INVALID_PARAMETER)
      throw ToolError{"the printer " + name + " has no job " + std::to_string(id)};
    SpoolerFailure(std::string(what) + std::to_string(id) + " of " + name);
  }

  const VerbArguments arguments;
  const std::string name;
  const platform::DWORD id;
  std::unique_ptr<PrinterHandle> printer;
};

int CancelJob(const std::vector<std::string>& args) {
  const NamedJob job(args, "cancel-job PRINTER ID");
  job.Control(platform::JOB_CONTROL_CANCEL, "cannot cancel job ");
  platform::JOB_INFO_2W left;
  if (platform::GetJobW(job.printer->Get(), job.id, left)) {
    std::printf("job %u goes to its port now; it leaves the queue of %s once that ends\n", job.id,
                EscapeControlCharacters(job.name).c_str());
  }
  return 0;
}

// Sends a job that its port did not take to the port again, and waits as print does.
int ResendJob(const std::vector<std::string>& args) {
  const NamedJob job(args, "resend-job PRINTER ID");
  platform::JOB_INFO_2W queued;
  if (platform::GetJobW(job.printer->Get(), job.id, queued) &&
      (queued.Status & (platform::JOB_STATUS_SPOOLING | platform::JOB_STATUS_PRINTING)) != 0) {
    throw ToolError{"job " + std::to_string(job.id) + " of " + job.name + " is on its way to its port already"};
  }
  job.Control(platform::JOB_CONTROL_RESTART, "cannot send again job ");
  platform::WaitForJobDeliveries();
  if (OutcomeOf(job.printer->Get(), job.id, job.name) == JobOutcome::HeldByPausedPrinter) {
    std::printf("job %u waits in the queue of %s until the printer is resumed\n", job.id,
                EscapeControlCharacters(job.name).c_str());
    return 0;
  }
  std::printf("printed job %u on %s\n", job.id, EscapeControlCharacters(job.name).c_str());
  return 0;
}

const Verb cancelJobVerb("cancel-job", "cancel-job PRINTER ID    remove a job from the printer's queue", CancelJob);
const Verb resendJobVerb("resend-job",
                         "resend-job PRINTER ID    send a job that its port did not take to the port again", ResendJob);

}  // namespace

}  // namespace machine_tool
