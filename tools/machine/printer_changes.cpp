// add-port, delete-port, add-driver, add-printer, delete-printer: the administrator's changes
// to the machine's spooler.
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "tools/machine/init_step.h"
#include "tools/machine/open_printer.h"
#include "tools/machine/printer_arguments.h"
#include "tools/machine/printer_errors.h"
#include "tools/machine/printer_setup.h"

namespace machine_tool {

namespace {

using platform::Utf8ToWide;

int AddPortVerb(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 1, "add-port NAME");
  RequireMachine();
  AddLocalPort(Utf8ToWide(arguments.Operand(0)));
  return 0;
}

int DeletePortVerb(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 1, "delete-port NAME");
  RequireMachine();
  const std::string& name = arguments.Operand(0);
  if (!platform::DeletePortW(nullptr, nullptr, Utf8ToWide(name))) SpoolerFailure("cannot delete the port " + name);
  return 0;
}

// A driver without files of its own, unless files are named.
int AddDriverVerb(const std::vector<std::string>& args) {
  // --dependent-file may be repeated; Values keeps the files in the order given.
  const VerbArguments arguments(args, 1, "add-driver NAME [--dependent-file FILE]...", {"--dependent-file"});
  RequireMachine();
  std::vector<std::wstring> files;
  for (const auto& file : arguments.Values("--dependent-file")) files.push_back(Utf8ToWide(file));
  AddDriver(Utf8ToWide(arguments.Operand(0)), 3, files);
  return 0;
}

int AddPrinterVerb(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 1, "add-printer NAME --driver DRIVER --port PORT", {"--driver", "--port"});
  // The options are checked before RequireMachine, so a usage mistake is reported with exit code 2
  // even where no machine exists.
  const std::string driver = arguments.Required("--driver");
  const std::string port = arguments.Required("--port");
  RequireMachine();
  AddPrinter(Utf8ToWide(arguments.Operand(0)), Utf8ToWide(port), Utf8ToWide(driver));
  return 0;
}

int DeletePrinterVerb(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 1, "delete-printer NAME");
  RequireMachine();
  const std::string& name = arguments.Operand(0);
  // Opened with all access, which deletion needs; the handle stays open for listing the jobs
  // below.
  const PrinterHandle printer = OpenPrinter(name, platform::PRINTER_ALL_ACCESS);
  if (!platform::DeletePrinter(printer.Get())) {
    // Any failure other than queued jobs is left to SpoolerFailure.
    if (platform::GetLastError() != platform::ERROR_PRINTER_HAS_JOBS_QUEUED) {
      SpoolerFailure("cannot delete the printer " + name);
    }
    // The administrator learns which jobs to cancel or send again first.
    std::vector<platform::JOB_INFO_2W> jobs;
    // Asks for every job, from the first job in the queue on.
    platform::EnumJobsW(printer.Get(), 0, 0xFFFFFFFFu, jobs);
    std::string held;
    // Jobs 4 and 7 give "4, 7", and the message then reads "holds jobs 4, 7".
    for (const auto& job : jobs) held += (held.empty() ? "" : ", ") + std::to_string(job.JobId);
    // Sets the queued-jobs error again after EnumJobsW, so the last error read afterwards is that
    // one and not whatever the listing left.
    platform::SetLastError(platform::ERROR_PRINTER_HAS_JOBS_QUEUED);
    SpoolerFailure("cannot delete the printer " + name + ", whose queue holds job" + (jobs.size() > 1 ? "s " : " ") +
                   held);
  }
  return 0;
}

// Each Verb object pushes its words, usage and function onto main's table during static
// initialization.
const Verb addPortVerb("add-port", "add-port NAME            add a printer port (its jobs go to files)", AddPortVerb);
const Verb deletePortVerb("delete-port", "delete-port NAME         delete a port that no printer uses", DeletePortVerb);
const Verb addDriverVerb("add-driver", "add-driver NAME [--dependent-file FILE]...   add a printer driver",
                         AddDriverVerb);
const Verb addPrinterVerb("add-printer", "add-printer NAME --driver DRIVER --port PORT   add a printer",
                          AddPrinterVerb);
const Verb deletePrinterVerb("delete-printer", "delete-printer NAME      delete a printer that has no jobs",
                             DeletePrinterVerb);

}  // namespace

}  // namespace machine_tool
