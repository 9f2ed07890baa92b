/*
 * RestartUndeliveredJobs maps the served ports to their pipe names and looks at each printer with
 * jobs once. A printer counts when its first port is one of those pipes. RestartFailedJobs then
 * restarts that printer's jobs that failed at its port. It reports whether any such job exists, so
 * a port whose jobs all wait for a later try still lands in the result.
 */
#include "engine/ports/job_restart.h"

#include <chrono>
#include <vector>

#include "base/exception.h"
#include "base/stringtools.h"
#include "engine/config/ports.h"
#include "engine/ports/listener_failures.h"
#include "engine/ports/named_pipe_virtual_printer.h"
#include "engine/ports/pipe_port.h"
#include "engine/printing/smartprinterhandle.h"
#include "platform/last_error.h"
#include "platform/spooler/spooler.h"

namespace {

constexpr wchar_t kSource[] = L"job_restart.cpp";

bool FailedAtItsPort(const platform::JOB_RETRY& job) {
  // A job with any of these status bits is paused, spooling, printing or being deleted; only a job
  // with none of them counts as failed at its port.
  const platform::DWORD elsewhere = platform::JOB_STATUS_PAUSED | platform::JOB_STATUS_SPOOLING |
                                    platform::JOB_STATUS_PRINTING | platform::JOB_STATUS_DELETING;
  return (job.Status & elsewhere) == 0;
}

// Restarts the printer's failed jobs that go now; whether it has any (left for later, or sent
// again now and so perhaps failing again).
bool RestartFailedJobs(const std::wstring& printerName, bool allGo) {
  const SmartPrinterHandle printer(printerName.c_str(), platform::PRINTER_ALL_ACCESS);
  std::vector<platform::JOB_RETRY> jobs;
  if (!platform::EnumJobRetries(printer.Get(), jobs)) throw Win32Exception(30, kSource);
  const auto now = std::chrono::system_clock::now();
  bool failed = false;
  for (const auto& job : jobs) {
    if (!FailedAtItsPort(job)) continue;
    failed = true;
    // Without allGo, a job whose NextTry is still ahead is left as it is, but it has already set
    // failed, so its port is reported as waiting.
    if (!allGo && job.NextTry > now) continue;
    if (!platform::SetJobW(printer.Get(), job.JobId, 0, nullptr, platform::JOB_CONTROL_RESTART) &&
        platform::GetLastError() != platform::ERROR_INVALID_PARAMETER) {  // not when cancelled meanwhile
      throw Win32Exception(35, kSource);
    }
  }
  return failed;
}

}  // namespace

std::set<std::wstring> RestartUndeliveredJobs(const Ports& served, const JobsToRestart& which) {
  std::set<std::wstring> waiting;
  try {
    std::set<std::wstring> pipes;
    for (const auto& port : served.portList) pipes.insert(PipePortName(port->GetName()));
    // With no served ports the spooler is not asked at all.
    if (pipes.empty()) return waiting;
    std::vector<platform::PRINTER_INFO_2W> printers;
    if (!platform::EnumPrintersWithJobsW(printers)) throw Win32Exception(45, kSource);
    for (const auto& printer : printers) {
      // A printer pool prints on its first port only.
      const auto ports = SplitCommaList(printer.pPortName);
      if (ports.empty() || pipes.count(ports.front()) == 0) continue;
      // Example: with all false and portsThatTook holding only this printer's first pipe, every
      // failed job of this printer restarts now, due or not.
      const bool allGo = which.all || which.portsThatTook.count(ports.front()) != 0;
      if (RestartFailedJobs(printer.pPrinterName, allGo)) waiting.insert(ports.front());
    }
  } catch (...) {
    // Any throw ends the pass, and the pipes gathered before it are still returned.
    LogListenerFailure();
  }
  return waiting;
}
