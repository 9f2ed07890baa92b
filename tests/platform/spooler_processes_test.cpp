// Several processes printing to one printer at once: every job is kept whole, under an id of
// its own.
#include <filesystem>
#include <iterator>
#include <set>
#include <vector>

#include "spooler_fixture.h"
#include "support/child_process.h"
#include "support/whole_file.h"

namespace platform {
namespace {

constexpr int kProcesses = 4;
constexpr int kJobsEach = 25;

// Each job's data tells which process printed it and which job of that process it was; its
// length varies, so that a file cut short or written twice shows.
std::string JobData(int process, int job) {
  const std::string tag = "process " + std::to_string(process) + " job " + std::to_string(job) + "\n";
  return tag + std::string(4096 * (1 + job % 5) + process, static_cast<char>('a' + (process * kJobsEach + job) % 26));
}

// Prints the process's jobs as an application does; the exit code says which step failed.
int PrintJobs(int process) {
  for (int job = 0; job < kJobsEach; ++job) {
    HANDLE printer = nullptr;
    const PRINTER_DEFAULTSW defaults{L"", std::nullopt, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(L"Shared", &printer, &defaults)) return 10;
    const DOC_INFO_1W document{L"doc", L"", L"RAW"};
    if (StartDocPrinterW(printer, 1, &document) == 0) return 11;
    const std::string data = JobData(process, job);
    DWORD written = 0;
    if (!StartPagePrinter(printer) || !WritePrinter(printer, data.data(), static_cast<DWORD>(data.size()), &written) ||
        !EndPagePrinter(printer)) {
      return 12;
    }
    if (!EndDocPrinter(printer)) return 13;
    ClosePrinter(printer);
  }
  WaitForJobDeliveries();
  return 0;
}

using SpoolerProcessesTest = SpoolerTest;

TEST_F(SpoolerProcessesTest, ConcurrentPrintersLoseNoJob) {
  AddPrinter(L"Shared");
  std::vector<pid_t> children;
  for (int process = 0; process < kProcesses; ++process) {
    children.push_back(ForkChild([process] { return PrintJobs(process); }));
  }
  for (const pid_t child : children) EXPECT_EQ(WaitChild(child), 0);

  std::set<std::string> expected;
  for (int process = 0; process < kProcesses; ++process) {
    for (int job = 0; job < kJobsEach; ++job) expected.insert(JobData(process, job));
  }
  // One file per job id: jobs that shared an id would leave fewer files than jobs.
  std::size_t files = 0;
  std::set<std::string> printed;
  for (const auto& entry : std::filesystem::directory_iterator(machine_.Path("ports/FILE%3A"))) {
    EXPECT_EQ(entry.path().extension(), ".prn") << entry.path();
    ++files;
    printed.insert(ReadWholeFile(entry.path()));
  }
  EXPECT_EQ(files, expected.size());
  EXPECT_TRUE(printed == expected) << printed.size() << " distinct whole jobs of " << expected.size();
  EXPECT_TRUE(Jobs(L"Shared").empty());
}

}  // namespace
}  // namespace platform
