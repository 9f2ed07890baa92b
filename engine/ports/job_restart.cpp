#include "engine/ports/job_restart.h"

#include <limits>
#include <vector>

#include "base/exception.h"
#include "base/stringtools.h"
#include "engine/ports/listener_failures.h"
#include "engine/printing/printers.h"
#include "engine/printing/smartprinterhandle.h"
#include "platform/spooler/spooler.h"

namespace {

constexpr wchar_t kSource[] = L"job_restart.cpp";

bool FailedAtItsPort(const platform::JOB_INFO_2W& job) {
  const platform::DWORD elsewhere = platform::JOB_STATUS_PAUSED | platform::JOB_STATUS_SPOOLING |
                                    platform::JOB_STATUS_PRINTING | platform::JOB_STATUS_DELETING;
  return (job.Status & platform::JOB_STATUS_ERROR) != 0 && (job.Status & elsewhere) == 0;
}

}  // namespace

void RestartUndeliveredJobs(const std::wstring& pipeName) {
  try {
    for (const auto& name : FindPrintersForPort(pipeName)) {
      const SmartPrinterHandle printer(name.c_str(), platform::PRINTER_ALL_ACCESS);
      // A printer pool prints on its first port only.
      if (SplitCommaList(printer.GetPortName()).front() != pipeName) continue;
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
  } catch (...) {
    LogListenerFailure();
  }
}
