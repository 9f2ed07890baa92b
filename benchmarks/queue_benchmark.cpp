// What a long queue costs each of its jobs: a virtual printer (its lists empty) of a running
// service is paused, JOBS jobs of 1 KB are printed into its queue from this process, and the
// printer is resumed; the time from the resumption until every job has gone to the service,
// divided by the number of jobs, is one figure. A queue of 30, one of 1,500 and one of 10,000
// take turns, RUNS times each. Prints the medians and the ratios 1,500 / 30 and 10,000 / 30 with
// their target.
//
//   queue_benchmark [RUNS]      default 3 runs
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/printer_handle.h"
#include "platform/spooler/spooler.h"
#include "support/service_machine.h"
#include "support/timing.h"

namespace {

using bench::Clock;

constexpr std::size_t kSmallJob = 1024;
constexpr int kShortQueue = 30;
constexpr int kLongQueue = 1500;
constexpr int kLongestQueue = 10000;
constexpr const wchar_t* kPrinter = L"Queue";

void Control(platform::DWORD command) {
  PrinterHandle printer;
  platform::PRINTER_DEFAULTSW access;
  access.DesiredAccess = platform::PRINTER_ALL_ACCESS;
  if (printer.Open(kPrinter, &access) != platform::ERROR_SUCCESS ||
      !platform::SetPrinterW(printer.Get(), 0, nullptr, command)) {
    throw std::runtime_error("cannot pause or resume the printer");
  }
}

platform::DWORD QueuedJobs() {
  PrinterHandle printer;
  platform::PRINTER_INFO_2W info;
  if (printer.Open(kPrinter, nullptr) != platform::ERROR_SUCCESS || !platform::GetPrinterW(printer.Get(), info))
    throw std::runtime_error("cannot read the printer");
  return info.cJobs;
}

// The queue filled while the printer is paused, then sent: the milliseconds per job.
double PerJobOfQueue(int jobs) {
  const std::string data(kSmallJob, 'q');
  Control(platform::PRINTER_CONTROL_PAUSE);
  for (int job = 0; job < jobs; ++job) bench::Print(kPrinter, data);
  if (QueuedJobs() != static_cast<platform::DWORD>(jobs)) throw std::runtime_error("the queue does not hold the jobs");
  const auto started = Clock::now();
  Control(platform::PRINTER_CONTROL_RESUME);
  platform::WaitForJobDeliveries();
  const auto elapsed = Clock::now() - started;
  if (QueuedJobs() != 0) throw std::runtime_error("jobs were left in the queue");
  return bench::Milliseconds(elapsed) / jobs;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  return bench::Main("queue_benchmark", [&] {
    const bench::ServiceMachine machine({kPrinter});
    machine.Tool({"service", "start"});
    machine.Select();
    bench::Print(kPrinter, std::string(kSmallJob, 'q'));  // the first job also opens what every later one reuses
    std::vector<double> shortQueue;
    std::vector<double> longQueue;
    std::vector<double> longestQueue;
    for (int run = 0; run < runs; ++run) {
      shortQueue.push_back(PerJobOfQueue(kShortQueue));
      longQueue.push_back(PerJobOfQueue(kLongQueue));
      longestQueue.push_back(PerJobOfQueue(kLongestQueue));
    }
    const double shortMedian = bench::Median(shortQueue);
    const double longMedian = bench::Median(longQueue);
    const double longestMedian = bench::Median(longestQueue);
    std::printf("%d runs, jobs of 1 KB queued on a paused virtual printer, then resumed (medians)\n", runs);
    std::printf("per job of a queue of %5d                          %9.3f ms\n", kShortQueue, shortMedian);
    std::printf("per job of a queue of %5d                          %9.3f ms\n", kLongQueue, longMedian);
    std::printf("per job of a queue of %5d                          %9.3f ms\n", kLongestQueue, longestMedian);
    bench::PrintRatio("per job: queue of 1,500 / of 30", longMedian / shortMedian, 1.25);
    bench::PrintRatio("per job: queue of 10,000 / of 30", longestMedian / shortMedian, 1.25);
    if (const std::size_t errors = machine.LoggedErrors()) {
      std::printf("the service logged %zu errors: the figures are not to be trusted\n", errors);
      return 1;
    }
    return 0;
  });
}
