// printers, ports, drivers, jobs: what the machine's spooler holds, one line each, with a
// heading line; columns are separated by tabs.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "base/ntservice.h"
#include "base/servicemanager.h"
#include "engine/ports/pipe_port.h"
#include "platform/spooler/spooler.h"
#include "tools/machine/escaped_text.h"
#include "tools/machine/init_step.h"
#include "tools/machine/open_printer.h"
#include "tools/machine/printer_arguments.h"
#include "tools/machine/printer_errors.h"
#include "tools/machine/printer_status_words.h"

namespace machine_tool {

namespace {

// A field of a list line: tab-separated lines stay one line of the right columns each.
std::string Field(const std::wstring& text) { return EscapeControlCharacters(platform::WideToUtf8(text)); }

int Printers(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 0, "printers");
  RequireMachine();
  std::vector<platform::PRINTER_INFO_2W> printers;
  if (!platform::EnumPrintersW(platform::PRINTER_ENUM_LOCAL, nullptr, printers)) SpoolerFailure("cannot list printers");
  std::printf("Name\tPort\tDriver\tJobs\tStatus\n");
  for (const auto& printer : printers) {
    std::printf("%s\t%s\t%s\t%u\t%s\n", Field(printer.pPrinterName).c_str(), Field(printer.pPortName).c_str(),
                Field(printer.pDriverName).c_str(), printer.cJobs, PrinterStatusText(printer.Status).c_str());
  }
  return 0;
}

int Ports(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 0, "ports");
  RequireMachine();
  std::vector<platform::PORT_INFO_2W> ports;
  if (!platform::EnumPortsW(nullptr, ports)) SpoolerFailure("cannot list ports");
  std::printf("Name\tMonitor\n");
  for (const auto& port : ports) {
    std::printf("%s\t%s\n", Field(port.pPortName).c_str(), Field(port.pMonitorName).c_str());
  }
  return 0;
}

int Drivers(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 0, "drivers");
  RequireMachine();
  std::vector<platform::DRIVER_INFO_3W> drivers;
  if (!platform::EnumPrinterDriversW(nullptr, nullptr, drivers)) SpoolerFailure("cannot list printer drivers");
  std::printf("Name\tVersion\tDependent files\n");
  for (const auto& driver : drivers) {
    std::string files;
    for (const auto& file : driver.pDependentFiles) files += (files.empty() ? "" : ", ") + Field(file);
    std::printf("%s\t%u\t%s\n", Field(driver.pName).c_str(), driver.cVersion, files.c_str());
  }
  return 0;
}

// Whether the routing service, which sends the failed jobs of the virtual printers again, runs;
// a service that cannot be asked is taken to run.
bool RoutingServiceRuns() {
  try {
    ServiceManager manager;
    NTService service(manager.OpenService(kRoutingServiceName, platform::SERVICE_QUERY_STATUS));
    return service.IsRunning();
  } catch (...) {
    return true;
  }
}

// When a failed job goes to its port again, as far as the spooler tells: the port's server sends
// it once it is due, the routing service those of the virtual printers while it runs.
std::string NextTryText(const platform::JOB_RETRY& retry, bool serviceAway) {
  if (serviceAway) return " Next try: once the routing service runs; it is not running now.";
  const auto due = std::chrono::system_clock::to_time_t(retry.NextTry);
  if (retry.NextTry <= std::chrono::system_clock::now()) return " Next try: now, while its port is served.";
  std::tm parts{};
  gmtime_r(&due, &parts);
  char text[64];
  std::strftime(text, sizeof text, " Next try: %Y-%m-%d %H:%M:%S UTC.", &parts);
  return text;
}

std::string StatusText(const platform::JOB_INFO_2W& job) {
  const StatusWord words[] = {{platform::JOB_STATUS_SPOOLING, "spooling"},
                              {platform::JOB_STATUS_PAUSED, "paused"},
                              {platform::JOB_STATUS_PRINTING, "printing"},
                              {platform::JOB_STATUS_DELETING, "deleting"},
                              {platform::JOB_STATUS_ERROR, "error"}};
  std::string text = SetStatusWords(job.Status, words);
  if (text.empty()) text = "queued";
  if (!job.pStatus.empty()) text += ": " + Field(job.pStatus);
  return text;
}

int Jobs(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 1, "jobs PRINTER");
  RequireMachine();
  const std::string& name = arguments.Operand(0);
  const PrinterHandle printer = OpenPrinter(name);
  std::vector<platform::JOB_INFO_2W> jobs;
  std::vector<platform::JOB_RETRY> retries;
  if (!platform::EnumJobsW(printer.Get(), 0, 0xFFFFFFFFu, jobs) || !platform::EnumJobRetries(printer.Get(), retries))
    SpoolerFailure("cannot list the jobs of " + name);
  platform::PRINTER_INFO_2W info;
  const bool serviceAway = !retries.empty() && platform::GetPrinterW(printer.Get(), info) &&
                           IsVirtualPrinterPort(info.pPortName) && !RoutingServiceRuns();
  std::map<platform::DWORD, std::string> nextTries;
  for (const auto& retry : retries) nextTries[retry.JobId] = NextTryText(retry, serviceAway);
  std::printf("Id\tDocument\tUser\tPages\tSize\tSubmitted\tStatus\n");
  for (const auto& job : jobs) {
    const auto& at = job.Submitted;
    // Read a moment apart: a job that has not failed since has no next try.
    const auto retry = nextTries.find(job.JobId);
    const bool failed = retry != nextTries.end() && (job.Status & platform::JOB_STATUS_ERROR) != 0;
    std::printf("%u\t%s\t%s\t%u\t%u\t%04u-%02u-%02u %02u:%02u:%02u UTC\t%s%s\n", job.JobId,
                Field(job.pDocument).c_str(), Field(job.pUserName).c_str(), job.TotalPages, job.Size, at.wYear,
                at.wMonth, at.wDay, at.wHour, at.wMinute, at.wSecond, StatusText(job).c_str(),
                failed ? retry->second.c_str() : "");
  }
  return 0;
}

const Verb printersVerb("printers", "printers                 list the printers", Printers);
const Verb portsVerb("ports", "ports                    list the printer ports", Ports);
const Verb driversVerb("drivers", "drivers                  list the printer drivers", Drivers);
const Verb jobsVerb("jobs", "jobs PRINTER             list the jobs of a printer", Jobs);

}  // namespace

}  // namespace machine_tool
