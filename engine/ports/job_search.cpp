#include "engine/ports/job_search.h"

#include <optional>
#include <utility>

#include "base/exception.h"
#include "engine/job/jobinfo2wrapper.h"
#include "engine/printing/printers.h"
#include "engine/printing/smartprinterhandle.h"
#include "platform/clock.h"
#include "platform/kernel/work_items.h"
#include "platform/spooler/spooler.h"

namespace {
// Messages name NamedPipeVirtualPrinter.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"NamedPipeVirtualPrinter.cpp";
constexpr int kSearchPasses = 15;

// One pass: the fields of the printer's first printing job that the client delivers (with an
// empty spool path), or empty. Clears keepTrying unless the printer holds jobs none of which
// prints yet (a client's job prints before the client connects).
std::shared_ptr<JobInfo2Wrapper> FindPrintingJob(platform::HANDLE printer, const std::wstring& portName,
                                                 platform::DWORD client, bool& keepTrying) {
  std::optional<platform::JOB_INFO_2W> job;
  if (!platform::FindJobDeliveredBy(printer, client, job, keepTrying)) throw Win32Exception(313, kSource);
  if (!job) return nullptr;
  auto fields = std::make_shared<JobInfo2Wrapper>(static_cast<JobInfo2Wrapper::GetJobFunction>(&platform::GetJobW));
  // The record read is the whole one: no second read of it is needed.
  fields->Keep(*job, L"", portName);
  return fields;
}

// The body of a search's work item; the parameter is a heap-held task.
platform::DWORD RunSearch(void* parameter) {
  const std::unique_ptr<std::packaged_task<FoundJob()>> task(static_cast<std::packaged_task<FoundJob()>*>(parameter));
  (*task)();
  return 0;
}

}  // namespace

FoundJob FindJob(const std::vector<std::wstring>& printers, const std::wstring& portName, platform::DWORD client) {
  if (printers.empty()) throw Exception(L"Printer not found for port " + portName);
  // Only the first printer on the port is searched.
  auto printer = std::make_unique<SmartPrinterHandle>(printers.front().c_str(), platform::PRINTER_ALL_ACCESS);
  bool keepTrying = true;
  for (int pass = 0; pass < kSearchPasses; ++pass) {
    if (auto job = FindPrintingJob(printer->Get(), portName, client, keepTrying)) {
      return FoundJob{std::move(job), std::move(printer)};
    }
    platform::Sleep(1u << pass);
    if (!keepTrying) break;
  }
  return {};
}

JobSearchAside::JobSearchAside(std::wstring portName, platform::DWORD client) {
  auto task = std::make_unique<std::packaged_task<FoundJob()>>(
      [portName = std::move(portName), client] { return FindJob(FindPrintersForPort(portName), portName, client); });
  found_ = task->get_future();
  if (platform::QueueUserWorkItem(&RunSearch, task.get(), platform::WT_EXECUTEDEFAULT)) {
    task.release();  // the thread owns it now
  } else {
    (*task)();
  }
}

JobSearchAside::~JobSearchAside() {
  if (found_.valid()) found_.wait();
}

FoundJob JobSearchAside::Result() { return found_.get(); }
