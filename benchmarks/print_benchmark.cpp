// Printing through the machine tool, one process per print as an application's print is, against
// what the same work costs without the system, on a temporary machine:
//   - SMALL jobs of 1 KB printed to a file port, against a process of the same tool that only
//     opens the machine, reads one value and ends (the floor of a process per print);
//   - LARGE jobs of MB megabytes printed to a file port, against dd writing the same bytes to the
//     same file system and flushing them (conv=fsync);
//   - `printers` on a machine of 10 printers and of 1,000, and `add-printer` from the first
//     printers to the thousandth, which show whether a command's cost stays flat as the
//     machine is used.
// Prints the median figures and the ratios with their targets. The machine lies in TMPDIR, else
// /var/tmp (a disk, where flushes cost what they cost on a real machine).
//
//   print_benchmark [SMALL [LARGE [MB]]]     default 40 small jobs and 9 large jobs of 256 MB
//
// Each kind of run takes turns with the one it is compared with. A process of the tool costs
// some 10 ms before it does anything (it loads the libraries of the mail transport too), which
// large jobs of 64 MB already notice against dd.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kSmallJob = 1024;
constexpr int kListRuns = 30;
constexpr int kManyPrinters = 1000;
constexpr int kFewPrinters = 10;
constexpr int kAddSample = 100;  // add-printer runs at each end of the growth that are compared

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the program to its end with its output thrown away; returns how long it took. Throws
// when it fails.
Clock::duration Run(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto started = Clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("failed: " + words[0] + " " + (words.size() > 3 ? words[3] : std::string()));
  return Clock::now() - started;
}

// A machine of its own in a temporary folder, removed at the end.
class Machine {
 public:
  Machine() {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/var/tmp") +
                          "/velloran-print-benchmark-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder in " + pattern);
    root_ = pattern;
    Tool({"init"});
  }
  ~Machine() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

  // The tool's run on this machine, timed.
  Clock::duration Tool(std::vector<std::string> words) const {
    words.insert(words.begin(), {VELLORAN_MACHINE_TOOL, "--root", root_});
    return Run(words);
  }

  // What the file port received so far is removed, so that large jobs do not fill the disk.
  void ClearPortOutput() const {
    std::error_code ignored;
    std::filesystem::remove_all(Path("ports/OFFICE%3A"), ignored);
  }

 private:
  std::string root_;
};

std::string WriteInput(const Machine& machine, const std::string& name, std::size_t size) {
  const std::string path = machine.Path(name);
  std::ofstream(path, std::ios::binary) << std::string(size, 'p');
  return path;
}

// The medians of two kinds of run, taken in turns so that both meet the machine (its load, the
// disk's state) in the same way.
template <typename First, typename Second>
std::pair<double, double> Interleaved(int runs, First first, Second second) {
  std::vector<double> firstTimes;
  std::vector<double> secondTimes;
  for (int run = 0; run < runs; ++run) {
    firstTimes.push_back(Milliseconds(first()));
    secondTimes.push_back(Milliseconds(second()));
  }
  return {Median(firstTimes), Median(secondTimes)};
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

void PrintRatio(const char* what, double ratio, double target) {
  std::printf("%-58s %6.2f  (target %.1f: %s)\n", what, ratio, target, ratio <= target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const int smallJobs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  const int largeJobs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  const std::size_t largeMegabytes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 256;
  try {
    const Machine machine;
    const std::string small = WriteInput(machine, "small.prn", kSmallJob);
    const std::string large = WriteInput(machine, "large.prn", largeMegabytes << 20);
    const std::string ddOutput = machine.Path("dd.out");
    machine.Tool({"print", "Office", small});  // the first print makes the spool and port folders

    const auto [floor, smallPrint] = Interleaved(
        smallJobs, [&] { return machine.Tool({"default-printer"}); },
        [&] {
          return machine.Tool({"print", "Office", small});
        });
    const auto [largePrint, dd] = Interleaved(
        largeJobs,
        [&] {
          machine.ClearPortOutput();
          return machine.Tool({"print", "Office", large});
        },
        [&] {
          std::filesystem::remove(ddOutput);
          return Run({"/bin/dd", "if=" + large, "of=" + ddOutput, "bs=1M", "conv=fsync", "status=none"});
        });
    machine.ClearPortOutput();
    std::filesystem::remove(ddOutput);

    // One machine keeps 10 printers while the other grows to 1,000.
    const Machine few;
    AddPrinters(few, 2, kFewPrinters);  // init made two
    const std::vector<double> adds = AddPrinters(machine, 2, kManyPrinters);
    const auto [fewListed, manyListed] = Interleaved(
        kListRuns, [&] { return few.Tool({"printers"}); }, [&] { return machine.Tool({"printers"}); });
    const double earlyAdd = Median(std::vector<double>(adds.begin(), adds.begin() + kAddSample));
    const double lateAdd = Median(std::vector<double>(adds.end() - kAddSample, adds.end()));
    const bool logLeft = std::filesystem::exists(machine.Path("store.db-wal"));

    std::printf("%d small jobs of 1 KB, %d large jobs of %zu MB (medians)\n", smallJobs, largeJobs, largeMegabytes);
    std::printf("open the machine and end (the tool's default-printer) %9.2f ms\n", floor);
    std::printf("print a 1 KB job to a file port                       %9.2f ms\n", smallPrint);
    std::printf("print a large job to a file port                      %9.2f ms\n", largePrint);
    std::printf("dd the same bytes with fsync                          %9.2f ms\n", dd);
    std::printf("printers on %4d printers                             %9.2f ms\n", kFewPrinters, fewListed);
    std::printf("printers on %4d printers                             %9.2f ms\n", kManyPrinters, manyListed);
    std::printf("add-printer, the first %d                            %9.2f ms\n", kAddSample, earlyAdd);
    std::printf("add-printer, the last %d before %d                 %9.2f ms\n", kAddSample, kManyPrinters, lateAdd);
    std::printf("store log left after the last command                 %9s\n", logLeft ? "yes" : "none");
    PrintRatio("small print / open the machine and end", smallPrint / floor, 2.0);
    PrintRatio("large print / dd with fsync", largePrint / dd, 1.3);
    PrintRatio("printers on 1,000 printers / on 10", manyListed / fewListed, 2.0);
    PrintRatio("add-printer near 1,000 printers / the first", lateAdd / earlyAdd, 2.0);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "print_benchmark: %s\n", error.what());
    return 1;
  }
}
