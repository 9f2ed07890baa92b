// What the number of virtual printers costs the routing service: a machine of 10 virtual
// printers and one of 1,000 (their lists empty), taken in turns. On each, in every run:
//   - starting the service (`velloran-machine service start`, which returns once the service
//     runs, so its listeners listen), with the tool's own process start, the same on both;
//   - from that start until the first job of 1 KB printed from this process to one of the
//     machine's virtual printers has been taken in: the start as a printing program sees it, and
//     the service's processor time until then;
//   - a reload of the configuration that changes nothing (the load-config event set, until the
//     service logs "Configuration loaded");
//   - JOBS jobs of 1 KB printed from this process to one of the machine's virtual printers,
//     each until the service has taken it in, and the service's processor time per job;
// then the service stops. Prints the medians and the ratios 1,000 / 10 with their targets.
//
//   virtual_printers_benchmark [RUNS [JOBS]]     default 7 runs of 20 jobs
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/event.h"
#include "base/exception.h"
#include "platform/codepage.h"
#include "support/service_machine.h"
#include "support/timing.h"

namespace {

using bench::Clock;

constexpr int kFewPrinters = 10;
constexpr int kManyPrinters = 1000;
constexpr std::size_t kSmallJob = 1024;

std::vector<std::wstring> PrinterNames(int count) {
  std::vector<std::wstring> names;
  for (int number = 1; number <= count; ++number) names.push_back(L"Virtual " + std::to_wstring(number));
  return names;
}

struct Figures {
  std::vector<double> start;
  std::vector<double> firstJob;
  std::vector<double> reload;
  std::vector<double> job;
  std::vector<double> serviceCpuPerJob;
  std::vector<double> serviceCpuOfStart;
};

// Sets the load-config event and waits until the service says it has loaded the configuration.
Clock::duration Reload(const bench::ServiceMachine& machine) {
  const std::size_t loaded = machine.LogCount("Configuration loaded");
  machine.Select();
  const auto started = Clock::now();
  EventLoadConfig().Set();
  while (machine.LogCount("Configuration loaded") == loaded) {
    if (Clock::now() - started > std::chrono::seconds(60)) throw std::runtime_error("the reload never ended");
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return Clock::now() - started;
}

void Measure(const bench::ServiceMachine& machine, int printers, int jobs, Figures& figures) {
  const std::wstring printer = L"Virtual " + std::to_wstring(printers / 2);
  const std::string data(kSmallJob, 's');
  const auto began = Clock::now();
  figures.start.push_back(bench::Milliseconds(machine.Tool({"service", "start"})));
  machine.Select();
  bench::Print(printer, data);
  figures.firstJob.push_back(bench::Milliseconds(Clock::now() - began));
  figures.serviceCpuOfStart.push_back(machine.ServiceCpuMilliseconds());
  figures.reload.push_back(bench::Milliseconds(Reload(machine)));
  machine.Select();
  const double cpuBefore = machine.ServiceCpuMilliseconds();
  for (int job = 0; job < jobs; ++job) figures.job.push_back(bench::Milliseconds(bench::Print(printer, data)));
  figures.serviceCpuPerJob.push_back((machine.ServiceCpuMilliseconds() - cpuBefore) / jobs);
  machine.Tool({"service", "stop"});
}

void Report(const char* what, const std::vector<double>& few, const std::vector<double>& many, double target) {
  const double fewMedian = bench::Median(few);
  const double manyMedian = bench::Median(many);
  std::printf("%-44s %9.2f ms at %4d %9.2f ms at %4d\n", what, fewMedian, kFewPrinters, manyMedian, kManyPrinters);
  bench::PrintRatio((std::string(what) + ": 1,000 / 10").c_str(), manyMedian / fewMedian, target);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int jobs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  return bench::Main("virtual_printers_benchmark", [&] {
    const bench::ServiceMachine few(PrinterNames(kFewPrinters));
    const bench::ServiceMachine many(PrinterNames(kManyPrinters));
    Figures fewFigures;
    Figures manyFigures;
    for (int run = 0; run < runs; ++run) {
      Measure(few, kFewPrinters, jobs, fewFigures);
      Measure(many, kManyPrinters, jobs, manyFigures);
    }
    std::printf("%d runs, %d jobs of 1 KB each (medians)\n", runs, jobs);
    Report("service start", fewFigures.start, manyFigures.start, 4.0);
    Report("service start until its first job is taken", fewFigures.firstJob, manyFigures.firstJob, 4.0);
    Report("reload that changes nothing", fewFigures.reload, manyFigures.reload, 4.0);
    Report("1 KB job to a virtual printer", fewFigures.job, manyFigures.job, 1.1);
    std::printf("%-44s %9.2f ms at %4d %9.2f ms at %4d\n", "the service's processor time until its first job",
                bench::Median(fewFigures.serviceCpuOfStart), kFewPrinters, bench::Median(manyFigures.serviceCpuOfStart),
                kManyPrinters);
    std::printf("%-44s %9.3f ms at %4d %9.3f ms at %4d\n", "the service's processor time per 1 KB job",
                bench::Median(fewFigures.serviceCpuPerJob), kFewPrinters, bench::Median(manyFigures.serviceCpuPerJob),
                kManyPrinters);
    if (few.LoggedErrors() + many.LoggedErrors() != 0) {
      std::printf("the service logged errors: the figures are not to be trusted\n");
      return 1;
    }
    return 0;
  });
}
