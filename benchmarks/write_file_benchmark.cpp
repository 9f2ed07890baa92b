// What the size of its folder costs a job that Write File delivers. On a temporary machine (in
// TMPDIR, else /var/tmp, a disk) with the service running, two virtual printers each deliver
// their jobs with Write File, one into a folder that holds 100,000 files and one into an empty
// folder; this process prints jobs of 1 KB to each in turns, RUNS times, each print timed from
// its start until the delivered file is in its folder. Prints the medians and the ratio crowded
// folder / empty folder with its target: a job costs the same however many files lie beside it.
//
//   write_file_benchmark [RUNS [FILES]]     default 30 runs, 100,000 files
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/codepage.h"
#include "support/service_machine.h"
#include "support/timing.h"

namespace {

using bench::Clock;

constexpr std::size_t kSmallJob = 1024;
constexpr const wchar_t* kCrowdedPrinter = L"Crowded";
constexpr const wchar_t* kEmptyPrinter = L"Empty";
constexpr const char* kDelivered = "job.prn";

void FillFolder(const std::string& folder, int files) {
  for (int i = 0; i < files; ++i) {
    const std::string path = folder + "/file" + std::to_string(i) + ".prn";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot fill " + folder);
    close(fd);
  }
}

// Prints the job to the printer and waits until its file is in the folder; the file is removed
// afterwards, outside the time taken.
Clock::duration PrintUntilDelivered(const wchar_t* printer, const std::string& data, const std::string& folder) {
  const std::string delivered = folder + "/" + kDelivered;
  const auto started = Clock::now();
  bench::Print(printer, data);
  struct stat info {};
  while (stat(delivered.c_str(), &info) != 0) usleep(50);
  const auto elapsed = Clock::now() - started;
  unlink(delivered.c_str());
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const int files = argc > 2 ? std::max(0, std::atoi(argv[2])) : 100000;
  return bench::Main("write_file_benchmark", [&] {
    const bench::ServiceMachine machine({});
    const std::string crowded = machine.Path("crowded");
    const std::string empty = machine.Path("empty");
    std::filesystem::create_directory(crowded);
    std::filesystem::create_directory(empty);
    FillFolder(crowded, files);
    machine.AddVirtualPrinter(kCrowdedPrinter, bench::WriteEachJobTo(crowded, platform::Utf8ToWide(kDelivered)));
    machine.AddVirtualPrinter(kEmptyPrinter, bench::WriteEachJobTo(empty, platform::Utf8ToWide(kDelivered)));
    machine.Tool({"service", "start"});
    machine.Select();
    const std::string job(kSmallJob, 'w');
    // The first job of each printer also opens what every later one reuses.
    PrintUntilDelivered(kCrowdedPrinter, job, crowded);
    PrintUntilDelivered(kEmptyPrinter, job, empty);

    const auto jobs = bench::Interleaved(runs, {[&] { return PrintUntilDelivered(kCrowdedPrinter, job, crowded); },
                                                [&] { return PrintUntilDelivered(kEmptyPrinter, job, empty); }});
    std::printf("%d runs of each kind (medians)\n", runs);
    const std::string crowdedJob = "1 KB job through Write File into a folder of " + std::to_string(files) + " files";
    std::printf("%-62s %9.3f ms\n", crowdedJob.c_str(), jobs[0]);
    std::printf("%-62s %9.3f ms\n", "1 KB job through Write File into an empty folder", jobs[1]);
    bench::PrintRatio("Write File job: crowded folder / empty folder", jobs[0] / jobs[1], 1.25);
    if (const std::size_t errors = machine.LoggedErrors()) {
      std::printf("the service logged %zu errors: the figures are not to be trusted\n", errors);
      return 1;
    }
    return 0;
  });
}
