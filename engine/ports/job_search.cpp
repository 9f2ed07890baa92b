#include "engine/ports/job_search.h"

#include <algorithm>

#include "base/exception.h"
#include "base/stringtools.h"
#include "engine/job/jobinfo2wrapper.h"
#include "engine/printing/smartprinterhandle.h"
#include "platform/clock.h"
#include "platform/spooler/spooler.h"

namespace {
constexpr const wchar_t* kSource = L"NamedPipeVirtualPrinter.cpp";
constexpr int kSearchPasses = 15;
}  // namespace

std::shared_ptr<JobInfo2Wrapper> FindJob(const std::vector<std::wstring>& printers, const std::wstring& portName) {
  for (const auto& name : printers) {
    const SmartPrinterHandle printer(name.c_str(), platform::PRINTER_ACCESS_USE);
    const auto ports = SplitCommaList(printer.GetPortName());
    if (std::find(ports.begin(), ports.end(), portName) == ports.end()) continue;
    // Only the first printer on the port is searched.
    bool keepTrying = true;
    for (int pass = 0; pass < kSearchPasses; ++pass) {
      if (auto job = FindPrintingJob(printer.Get(), name, portName, keepTrying)) return job;
      platform::Sleep(1u << pass);
      if (!keepTrying) break;
    }
    return nullptr;
  }
  throw Exception(L"Printer not found for port " + portName);
}

std::shared_ptr<JobInfo2Wrapper> FindPrintingJob(platform::HANDLE printer, const std::wstring& printerName,
                                                 const std::wstring& portName, bool& keepTrying) {
  const platform::DWORD count = GetPrinterJobCount(printer);
  std::vector<platform::JOB_INFO_2W> jobs;
  if (!platform::EnumJobsW(printer, 0, count, jobs)) throw Win32Exception(313, kSource);
  if (jobs.empty()) {
    keepTrying = false;
    return nullptr;
  }
  const auto printing = std::find_if(jobs.begin(), jobs.end(), [](const platform::JOB_INFO_2W& job) {
    return (job.Status & platform::JOB_STATUS_PRINTING) != 0;
  });
  if (printing == jobs.end()) return nullptr;
  auto fields = std::make_shared<JobInfo2Wrapper>(
      static_cast<JobInfo2Wrapper::GetJobFunction>(&platform::GetJobW));
  fields->Load(printerName, *printing, L"", portName);
  return fields;
}

platform::DWORD GetPrinterJobCount(platform::HANDLE printer) {
  platform::PRINTER_INFO_2W info;
  if (!platform::GetPrinterW(printer, info)) throw Win32Exception(351, kSource);
  return info.cJobs;
}
