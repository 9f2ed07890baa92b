// Clients printing at once to one printer: CLIENTS processes each print JOBS jobs of 1 KB, as
// applications do, to one virtual printer of a running service (its lists empty), and the same
// to the file-port printer, in turns, RUNS times each. A figure is the time from the start of
// the first client until the last has ended, its process starts included on both sides.
// Prints the medians and the ratio virtual printer / file port with its target.
//
//   parallel_clients_benchmark [RUNS [CLIENTS [JOBS]]]     default 5 runs, 20 clients, 10 jobs each
//
// Each client is this program run again: parallel_clients_benchmark --client ROOT PRINTER JOBS.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/service_machine.h"
#include "support/timing.h"

extern char** environ;

namespace {

using bench::Clock;

constexpr std::size_t kSmallJob = 1024;
constexpr const char* kVirtualPrinter = "Intake";
constexpr const char* kFilePortPrinter = "Office";  // made by init on a file port

int RunClient(const char* root, const char* printer, int jobs) {
  setenv("VELLORAN_MACHINE", root, 1);
  const std::string data(kSmallJob, 'c');
  const std::wstring name = platform::Utf8ToWide(printer);
  for (int job = 0; job < jobs; ++job) bench::Print(name, data);
  return 0;
}

// Starts the clients together and waits for them all.
Clock::duration PrintInParallel(const bench::ServiceMachine& machine, const char* printer, int clients, int jobs) {
  const std::string root = machine.Path("");
  const std::string count = std::to_string(jobs);
  std::vector<std::string> words = {"/proc/self/exe", "--client", root.substr(0, root.size() - 1), printer, count};
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const auto started = Clock::now();
  std::vector<pid_t> children;
  for (int client = 0; client < clients; ++client) {
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start a client");
    children.push_back(child);
  }
  bool failed = false;
  for (const pid_t child : children) {
    int status = 0;
    failed = waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || failed;
  }
  if (failed) throw std::runtime_error(std::string("a client failed to print to ") + printer);
  return Clock::now() - started;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--client") == 0) {
    return bench::Main("parallel_clients_benchmark client", [&] { return RunClient(argv[2], argv[3], std::atoi(argv[4])); });
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int clients = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  const int jobs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
  return bench::Main("parallel_clients_benchmark", [&] {
    const bench::ServiceMachine machine({platform::Utf8ToWide(kVirtualPrinter)});
    machine.Tool({"service", "start"});
    machine.Select();
    PrintInParallel(machine, kVirtualPrinter, 1, 1);  // the first jobs also make what every later one reuses
    PrintInParallel(machine, kFilePortPrinter, 1, 1);
    const auto times = bench::Interleaved(runs, {[&] { return PrintInParallel(machine, kVirtualPrinter, clients, jobs); },
                                                 [&] { return PrintInParallel(machine, kFilePortPrinter, clients, jobs); }});
    std::printf("%d runs, %d clients at once each printing %d jobs of 1 KB (medians)\n", runs, clients, jobs);
    std::printf("to one virtual printer                                   %9.2f ms\n", times[0]);
    std::printf("to the file-port printer                                 %9.2f ms\n", times[1]);
    bench::PrintRatio("parallel clients: virtual printer / file port", times[0] / times[1], 1.6);
    if (const std::size_t errors = machine.LoggedErrors()) {
      std::printf("the service logged %zu errors: the figures are not to be trusted\n", errors);
      return 1;
    }
    return 0;
  });
}
