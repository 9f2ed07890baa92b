#include "engine/ports/job_restart.h"

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/stringtools.h"
#include "engine/config/ports.h"
#include "engine/ports/listener_failures.h"
#include "engine/ports/named_pipe_virtual_printer.h"
#include "engine/ports/pipe_port.h"
#include "engine/printing/smartprinterhandle.h"
#include "platform/spooler/spooler.h"

namespace {

constexpr wchar_t kSource[] = L"job_restart.cpp";

bool FailedAtItsPort(const platform::JOB_INFO_2W& job) {
  const platform::DWORD elsewhere = platform::JOB_STATUS_PAUSED | platform::JOB_STATUS_SPOOLING |
                                    platform::JOB_STATUS_PRINTING | platform::JOB_STATUS_DELETING;
  return (job.Status & platform::JOB_STATUS_ERROR) != 0 && (job.Status & elsewhere) == 0;
}

void RestartFailedJobs(const std::wstring& printerName) {
  const SmartPrinterHandle printer(printerName.c_str(), platform::PRINTER_ALL_ACCESS);
  std::vector<platform::JOB_INFO_2W> jobs;
  if (!platform::EnumJobsW(printer.Get(), 0, std::numeric_limits<platform::DWORD>::max(), jobs))
    throw Win32Exception(30, kSource);
  for (const auto& job : jobs) {
    if (FailedAtItsPort(job) &&
        !platform::SetJobW(printer.Get(), job.JobId, 0, nullptr, platform::JOB_CONTROL_RESTART)) {
      throw Win32Exception(35, kSource);
    }
  }
}

}  // namespace

void RestartUndeliveredJobs(const Ports& served) {
  try {
    std::set<std::wstring> pipes;
    for (const auto& port : served.portList) pipes.insert(PipePortName(port->GetName()));
    std::vector<platform::PRINTER_INFO_2W> printers;
    if (!platform::EnumPrintersWithJobsW(printers)) throw Win32Exception(45, kSource);
    for (const auto& printer : printers) {
      // A printer pool prints on its first port only.
      const auto ports = SplitCommaList(printer.pPortName);
      if (!ports.empty() && pipes.count(ports.front()) != 0) RestartFailedJobs(printer.pPrinterName);
    }
  } catch (...) {
    LogListenerFailure();
  }
}
