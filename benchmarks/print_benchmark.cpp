// Printing through the machine tool, one process per print as an application's print is, against
// what the same work costs without the system, on a temporary machine:
//   - SMALL jobs of 1 KB printed to a file port, against a process of the same tool that only
//     opens the machine, reads one value and ends (the floor of a process per print), and
//     against /bin/true (the floor of any process) and against the tool's --help (what a process
//     of the tool costs before it opens anything); and the tool's --help against /bin/true;
//   - LARGE jobs of MB megabytes printed to a file port, against dd writing the same bytes to the
//     same file system and flushing them (conv=fsync);
//   - `printers` on a machine of 10 printers and of 1,000, with the tool's process start, and
//     the same listing read in this process (the spooler's EnumPrintersW), without it; and
//     `add-printer` from the first printers to the thousandth, which show whether a command's
//     cost stays flat as the machine is used.
// Prints the median figures and the ratios with their targets. The machine lies in TMPDIR, else
// /var/tmp (a disk, where flushes cost what they cost on a real machine).
//
//   print_benchmark [SMALL [LARGE [MB]]]     default 40 small jobs and 9 large jobs of 256 MB
//
// Each kind of run takes turns with the one it is compared with.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "support/service_machine.h"
#include "support/timing.h"

namespace {

using bench::Clock;
using bench::Milliseconds;

constexpr std::size_t kSmallJob = 1024;
constexpr int kListRuns = 30;
constexpr int kManyPrinters = 1000;
constexpr int kFewPrinters = 10;
constexpr int kAddSample = 100;  // add-printer runs at each end of the growth that are compared

using Machine = bench::ServiceMachine;

// What the file port received so far is removed, so that large jobs do not fill the disk.
void ClearPortOutput(const Machine& machine) {
  std::error_code ignored;
  std::filesystem::remove_all(machine.Path("ports/OFFICE%3A"), ignored);
}

// The spooler's listing of the machine's printers, read in this process: what `printers`
// reads, without the start of a process.
Clock::duration ListInThisProcess(const Machine& machine) {
  machine.Select();
  const auto started = Clock::now();
  std::vector<platform::PRINTER_INFO_2W> printers;
  if (!platform::EnumPrintersW(platform::PRINTER_ENUM_LOCAL, nullptr, printers))
    throw std::runtime_error("cannot list the printers");
  return Clock::now() - started;
}

std::string WriteInput(const Machine& machine, const std::string& name, std::size_t size) {
  const std::string path = machine.Path(name);
  std::ofstream(path, std::ios::binary) << std::string(size, 'p');
  return path;
}

// Adds printers up to the count; returns the time of each add.
std::vector<double> AddPrinters(const Machine& machine, int from, int to) {
  std::vector<double> times;
  for (int number = from; number < to; ++number) {
    times.push_back(Milliseconds(machine.Tool(
        {"add-printer", "Printer " + std::to_string(number), "--driver", "Velloran Text", "--port", "FILE:"})));
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  const int smallJobs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  const int largeJobs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  const std::size_t largeMegabytes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 256;
  return bench::Main("print_benchmark", [&] {
    const Machine machine({});
    const std::string small = WriteInput(machine, "small.prn", kSmallJob);
    const std::string large = WriteInput(machine, "large.prn", largeMegabytes << 20);
    const std::string ddOutput = machine.Path("dd.out");
    machine.Tool({"print", "Office", small});  // the first print makes the spool and port folders

    const auto smallRuns = bench::Interleaved(
        smallJobs, {[&] { return bench::Run({"/bin/true"}); }, [&] { return machine.Tool({"default-printer"}); },
                    [&] {
                      return machine.Tool({"print", "Office", small});
                    },
                    [&] {
                      return bench::Run({VELLORAN_MACHINE_TOOL, "--help"});
                    }});
    const double processFloor = smallRuns[0];
    const double floor = smallRuns[1];
    const double smallPrint = smallRuns[2];
    const double help = smallRuns[3];
    const auto largeRuns = bench::Interleaved(
        largeJobs,
        {[&] {
           ClearPortOutput(machine);
           return machine.Tool({"print", "Office", large});
         },
         [&] {
           std::filesystem::remove(ddOutput);
           return bench::Run({"/bin/dd", "if=" + large, "of=" + ddOutput, "bs=1M", "conv=fsync", "status=none"});
         }});
    const double largePrint = largeRuns[0];
    const double dd = largeRuns[1];
    ClearPortOutput(machine);
    std::filesystem::remove(ddOutput);

    // One machine keeps 10 printers while the other grows to 1,000.
    const Machine few({});
    AddPrinters(few, 2, kFewPrinters);  // init made two
    const std::vector<double> adds = AddPrinters(machine, 2, kManyPrinters);
    // Before this process opens the store to list the printers itself.
    std::error_code noLog;
    const bool logLeft = std::filesystem::file_size(machine.Path("store.db-wal"), noLog) > 0 && !noLog;
    const auto listed = bench::Interleaved(
        kListRuns, {[&] { return few.Tool({"printers"}); }, [&] { return machine.Tool({"printers"}); },
                    [&] { return ListInThisProcess(few); }, [&] { return ListInThisProcess(machine); }});
    const double fewListed = listed[0];
    const double manyListed = listed[1];
    const double earlyAdd = bench::Median(std::vector<double>(adds.begin(), adds.begin() + kAddSample));
    const double lateAdd = bench::Median(std::vector<double>(adds.end() - kAddSample, adds.end()));

    std::printf("%d small jobs of 1 KB, %d large jobs of %zu MB (medians)\n", smallJobs, largeJobs, largeMegabytes);
    std::printf("start a process and end (/bin/true)                   %9.2f ms\n", processFloor);
    std::printf("the tool's --help                                     %9.2f ms\n", help);
    std::printf("open the machine and end (the tool's default-printer) %9.2f ms\n", floor);
    std::printf("print a 1 KB job to a file port                       %9.2f ms\n", smallPrint);
    std::printf("print a large job to a file port                      %9.2f ms\n", largePrint);
    std::printf("dd the same bytes with fsync                          %9.2f ms\n", dd);
    std::printf("printers on %4d printers                             %9.2f ms\n", kFewPrinters, fewListed);
    std::printf("printers on %4d printers                             %9.2f ms\n", kManyPrinters, manyListed);
    std::printf("the listing in this process, %4d printers            %9.2f ms\n", kFewPrinters, listed[2]);
    std::printf("the listing in this process, %4d printers            %9.2f ms\n", kManyPrinters, listed[3]);
    std::printf("add-printer, the first %d                            %9.2f ms\n", kAddSample, earlyAdd);
    std::printf("add-printer, the last %d before %d                 %9.2f ms\n", kAddSample, kManyPrinters, lateAdd);
    std::printf("store log left after the last add-printer             %9s\n", logLeft ? "yes" : "none");
    bench::PrintRatio("the tool's --help / /bin/true", help / processFloor, 4.0);
    bench::PrintRatio("small print / open the machine and end", smallPrint / floor, 2.0);
    bench::PrintRatio("small print / the tool's --help", smallPrint / help, 2.5);
    std::printf("%-62s %6.2f\n", "small print / /bin/true", smallPrint / processFloor);
    bench::PrintRatio("large print / dd with fsync", largePrint / dd, 1.3);
    bench::PrintRatio("printers on 1,000 printers / on 10, with process start", manyListed / fewListed, 2.0);
    std::printf("%-62s %6.2f\n", "printers on 1,000 printers / on 10, in this process", listed[3] / listed[2]);
    bench::PrintRatio("add-printer near 1,000 printers / the first", lateAdd / earlyAdd, 2.0);
    return 0;
  });
}
