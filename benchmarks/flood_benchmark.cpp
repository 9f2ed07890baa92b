// What a flood of connections and a long backlog cost the routing service: on a temporary machine
// with the service running and one virtual printer whose lists are empty, three processes of
// their own keep CONNECTIONS connections each open to the printer's pipe, silent, and open anew
// each one the service closes, while this process prints PRINTS jobs of 1 KB one after another;
// it prints how many were delivered and how long each waited. Then WAITING jobs are left to the
// service at once (printed to the paused printer, resumed by a process that is killed once it
// has sent one), and it prints how long the service takes to deliver them. Throughout, it prints
// the service's threads and resident memory: at rest, at most during the flood and after it, at
// most while the backlog waits and after it. Bounded in time: a print that waits longer than
// PRINT_BOUND or a backlog that takes longer than BACKLOG_BOUND ends the run as a failure.
//
//   flood_benchmark [CONNECTIONS [PRINTS [WAITING]]]     defaults 7400, 20 and 8000
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/printer_handle.h"
#include "platform/spooler/spooler.h"
#include "support/connection_flood.h"
#include "support/service_machine.h"
#include "support/timing.h"

namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* kPrinter = L"Flooded";
constexpr int kFloodProcesses = 3;
constexpr auto kPrintBound = 120s;
constexpr auto kBacklogBound = 600s;
constexpr auto kSettle = 3s;  // after a flood or a backlog, before the figures "after"

// The most threads and memory of the process, looked at every 50 ms while the watch lasts.
class PeakWatch {
 public:
  explicit PeakWatch(pid_t process)
      : watching_(std::async(std::launch::async, [this, process] {
          bench::Footprint most;
          while (!done_) {
            const bench::Footprint now = bench::FootprintOf(process);
            most.threads = std::max(most.threads, now.threads);
            most.megabytes = std::max(most.megabytes, now.megabytes);
            std::this_thread::sleep_for(50ms);
          }
          return most;
        })) {}
  ~PeakWatch() {
    done_ = true;
    if (watching_.valid()) watching_.wait();
  }
  PeakWatch(const PeakWatch&) = delete;
  PeakWatch& operator=(const PeakWatch&) = delete;

  bench::Footprint Most() {
    done_ = true;
    return watching_.get();
  }

 private:
  std::atomic<bool> done_{false};
  std::future<bench::Footprint> watching_;
};

std::size_t QueuedJobs() {
  PrinterHandle printer;
  if (printer.Open(kPrinter, nullptr) != platform::ERROR_SUCCESS) throw std::runtime_error("cannot open the printer");
  std::vector<platform::JOB_INFO_1W> jobs;
  if (!platform::EnumJobsW(printer.Get(), 0, 0xFFFFFFFFu, jobs)) throw std::runtime_error("cannot list the jobs");
  return jobs.size();
}

// A print that its port does not take stays queued; it fails the print, not the run.
struct FloodFigures {
  int delivered = 0;
  std::vector<double> waits;  // ms
  std::uint64_t connectionsOpened = 0;
  bench::Footprint most;
};

FloodFigures PrintDuringFlood(const std::string& socketPath, pid_t service, int connections, int prints) {
  FloodFigures figures;
  const ConnectionFlood flood(socketPath, kFloodProcesses, connections);
  // The flood is under way once the service has closed some of it.
  const std::uint64_t all = static_cast<std::uint64_t>(kFloodProcesses) * connections;
  for (const auto deadline = bench::Clock::now() + 30s; flood.Opened() <= all && bench::Clock::now() < deadline;)
    std::this_thread::sleep_for(10ms);
  PeakWatch watch(service);
  for (int print = 0; print < prints; ++print) {
    const std::size_t before = QueuedJobs();
    auto printing = std::async(std::launch::async, [] { return bench::Print(kPrinter, std::string(1024, 'f')); });
    if (printing.wait_for(kPrintBound) != std::future_status::ready)
      throw std::runtime_error("a print waited longer than its bound");
    figures.waits.push_back(bench::Milliseconds(printing.get()));
    if (QueuedJobs() == before) ++figures.delivered;
  }
  figures.connectionsOpened = flood.Opened();
  figures.most = watch.Most();
  return figures;
}

// Prints the jobs to the paused printer and lets a resume that is killed once it has sent one
// leave the rest to the service; returns once the queue is empty, with the time it took.
double Backlog(const bench::ServiceMachine& machine, pid_t service, int waiting, bench::Footprint& most) {
  machine.Tool({"pause", "Flooded"});
  for (int job = 0; job < waiting; ++job) bench::Print(kPrinter, std::string(1024, 'w'));
  const auto started = bench::Clock::now();
  PeakWatch watch(service);
  const std::string root = machine.Path("");
  const pid_t resume = fork();
  if (resume == 0) {
    execl(VELLORAN_MACHINE_TOOL, VELLORAN_MACHINE_TOOL, "--root", root.c_str(), "resume", "Flooded", nullptr);
    _exit(127);
  }
  while (QueuedJobs() == static_cast<std::size_t>(waiting) && bench::Clock::now() - started < kPrintBound)
    std::this_thread::sleep_for(5ms);
  kill(resume, SIGKILL);
  waitpid(resume, nullptr, 0);
  while (QueuedJobs() != 0) {
    if (bench::Clock::now() - started > kBacklogBound) throw std::runtime_error("the backlog outlasted its bound");
    std::this_thread::sleep_for(100ms);
  }
  most = watch.Most();
  return bench::Milliseconds(bench::Clock::now() - started) / 1000.0;
}

void PrintFootprint(const char* when, const bench::Footprint& footprint) {
  std::printf("service %-22s %8.0f threads %8.1f MB\n", when, footprint.threads, footprint.megabytes);
}

}  // namespace

int main(int argc, char** argv) {
  const int connections = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7400;
  const int prints = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  const int waiting = argc > 3 ? std::max(1, std::atoi(argv[3])) : 8000;
  return bench::Main("flood_benchmark", [&] {
    const bench::ServiceMachine machine({kPrinter});
    machine.Tool({"service", "start"});
    const std::string socketPath = bench::SocketOfVirtualPrinter(kPrinter);
    const pid_t service = bench::ServerOf(socketPath);
    const bench::Footprint atRest = bench::FootprintOf(service);

    const FloodFigures flood = PrintDuringFlood(socketPath, service, connections, prints);
    std::this_thread::sleep_for(kSettle);
    const bench::Footprint afterFlood = bench::FootprintOf(service);

    bench::Footprint backlogMost;
    const double backlogSeconds = Backlog(machine, service, waiting, backlogMost);
    std::this_thread::sleep_for(kSettle);
    const bench::Footprint afterBacklog = bench::FootprintOf(service);

    std::printf("%d processes each keeping %d connections open (%llu opened in all), %d prints of 1 KB\n",
                kFloodProcesses, connections, static_cast<unsigned long long>(flood.connectionsOpened), prints);
    std::printf("delivered during the flood  %d of %d\n", flood.delivered, prints);
    std::printf("a print waits               %8.1f ms median, %.1f ms at most\n", bench::Median(flood.waits),
                *std::max_element(flood.waits.begin(), flood.waits.end()));
    std::printf("a backlog of %d jobs left to the service delivered in %.1f s\n", waiting, backlogSeconds);
    PrintFootprint("at rest", atRest);
    PrintFootprint("during the flood (most)", flood.most);
    PrintFootprint("after the flood", afterFlood);
    PrintFootprint("with the backlog (most)", backlogMost);
    PrintFootprint("after the backlog", afterBacklog);
    return flood.delivered == prints && machine.LoggedErrors() == 0 ? 0 : 1;
  });
}
