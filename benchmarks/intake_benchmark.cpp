// Job intake through the routing service, against what moving the same bytes costs without it.
// On a temporary machine with the service running and one virtual printer whose lists are
// empty, this process prints N jobs of 1 KB and N jobs of 50 MB as an application does; each
// print ends once the service has received and processed the job. In the same run the same
// large jobs go through a bare Unix socket to another process, and the same jobs are printed to
// a file port (the spooler's own cost: it writes each job to disk before any port has it).
// Prints the figures and the two ratios with their targets.
//
//   intake_benchmark [N]        N jobs of each size (default 10)
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/printer_handle.h"
#include "engine/changes/change_progress.h"
#include "engine/changes/printer_changes.h"
#include "engine/changes/step_transaction.h"
#include "platform/codepage.h"
#include "platform/spooler/spooler.h"
#include "platform/unique_fd.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kSmallJob = 1024;
constexpr std::size_t kLargeJob = 50u << 20;
constexpr std::size_t kWriteBlock = 1u << 20;
constexpr const wchar_t* kVirtualPrinter = L"Intake";
constexpr const wchar_t* kFilePortPrinter = L"Office";  // made by init on a file port

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

class NoProgress : public IChangeProgress {
 public:
  void Update(int, const std::wstring&) override {}
};

// A machine of its own with the routing service running; stopped and removed at the end.
class Machine {
 public:
  Machine() {
    char pattern[] = "/tmp/velloran-intake-benchmark-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw Exception(L"cannot make a temporary folder");
    root_ = pattern;
    setenv("VELLORAN_MACHINE", root_.c_str(), 1);
    Tool("init");
    StepTransaction transaction;
    NoProgress progress;
    CreateVirtualPrinter(transaction, {kVirtualPrinter, L"Velloran PostScript", Actions(), L""}, progress);
    transaction.Commit();
    Tool("service start");
  }
  ~Machine() {
    Tool("service stop");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

  // Error entries of the log: a job that failed in the service would make the figures wrong.
  std::size_t LoggedErrors() const {
    std::ifstream log(Path("vllog.txt"), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(log), {});
    std::size_t count = 0;
    for (auto at = text.find("[Error]"); at != std::string::npos; at = text.find("[Error]", at + 1)) ++count;
    return count;
  }

 private:
  void Tool(const std::string& verb) const {
    const std::string command = std::string(VELLORAN_MACHINE_TOOL) + " --root " + root_ + " " + verb + " >/dev/null";
    if (std::system(command.c_str()) != 0)
      throw Exception(platform::Utf8ToWide("velloran-machine " + verb + " failed"));
  }

  std::string root_;
};

// Prints one document and returns once its port has taken it.
Clock::duration Print(const std::wstring& printerName, const std::string& data) {
  const auto started = Clock::now();
  PrinterHandle owner;
  if (owner.Open(printerName, nullptr) != platform::ERROR_SUCCESS) throw Exception(L"cannot open the printer");
  const platform::HANDLE printer = owner.Get();
  const platform::DOC_INFO_1W document{L"benchmark.prn", L"", L"RAW"};
  if (platform::StartDocPrinterW(printer, 1, &document) == 0) throw Exception(L"cannot start the document");
  for (std::size_t at = 0; at < data.size(); at += kWriteBlock) {
    const auto size = static_cast<platform::DWORD>(std::min(kWriteBlock, data.size() - at));
    platform::DWORD written = 0;
    if (!platform::WritePrinter(printer, data.data() + at, size, &written)) throw Exception(L"cannot write the job");
  }
  if (!platform::EndDocPrinter(printer)) throw Exception(L"cannot end the document");
  owner.Close();
  platform::WaitForJobDeliveries();
  return Clock::now() - started;
}

void SendAll(int fd, const std::string& data) {
  for (std::size_t at = 0; at < data.size();) {
    const ssize_t sent = send(fd, data.data() + at, std::min(kWriteBlock, data.size() - at), MSG_NOSIGNAL);
    if (sent <= 0) throw Exception(L"the bare socket failed");
    at += static_cast<std::size_t>(sent);
  }
}

// The same jobs through a bare Unix socket: a connection per job, the reader in another process
// reading to the end and closing, as the spooler and the service hand a job over.
Clock::duration BareSocket(const std::string& socketPath, int jobs, const std::string& data) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  platform::UniqueFd listener(socket(AF_UNIX, SOCK_STREAM, 0));
  if (!listener.Valid() || bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.Get(), 4) != 0) {
    throw Exception(L"cannot make the bare socket");
  }
  const pid_t reader = fork();
  if (reader == 0) {
    std::vector<char> buffer(16384);
    for (int job = 0; job < jobs; ++job) {
      const platform::UniqueFd connection(accept(listener.Get(), nullptr, nullptr));
      while (read(connection.Get(), buffer.data(), buffer.size()) > 0) {
      }
    }
    _exit(0);
  }
  listener.Reset();
  const auto started = Clock::now();
  for (int job = 0; job < jobs; ++job) {
    const platform::UniqueFd connection(socket(AF_UNIX, SOCK_STREAM, 0));
    if (connect(connection.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw Exception(L"cannot connect");
    SendAll(connection.Get(), data);
    shutdown(connection.Get(), SHUT_WR);
    char ignored = 0;
    while (read(connection.Get(), &ignored, 1) > 0) {
    }
  }
  const auto elapsed = Clock::now() - started;
  waitpid(reader, nullptr, 0);
  unlink(socketPath.c_str());
  return elapsed;
}

Clock::duration PrintJobs(const wchar_t* printer, int jobs, const std::string& data) {
  Clock::duration total{};
  for (int job = 0; job < jobs; ++job) total += Print(printer, data);
  return total;
}

void PrintRatio(const char* what, double ratio, double target) {
  std::printf("%-52s %6.2f  (target %.2f: %s)\n", what, ratio, target, ratio <= target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const int jobs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  try {
    const Machine machine;
    const std::string small(kSmallJob, 's');
    const std::string large(kLargeJob, 'L');
    Print(kVirtualPrinter, small);  // the first job also opens what every later one reuses
    Print(kFilePortPrinter, small);

    const double intakeSmall = Seconds(PrintJobs(kVirtualPrinter, jobs, small)) / jobs;
    const double filePortSmall = Seconds(PrintJobs(kFilePortPrinter, jobs, small)) / jobs;
    const double intakeLarge = Seconds(PrintJobs(kVirtualPrinter, jobs, large));
    const double filePortLarge = Seconds(PrintJobs(kFilePortPrinter, jobs, large));
    const double bareLarge = Seconds(BareSocket(machine.Path("bare.socket"), jobs, large));
    const double megabytes = static_cast<double>(jobs) * kLargeJob / (1 << 20);

    std::printf("%d jobs of each size\n", jobs);
    std::printf("1 KB job to the virtual printer (service intake)  %8.3f ms per job\n", intakeSmall * 1000);
    std::printf("1 KB job to a file port                           %8.3f ms per job\n", filePortSmall * 1000);
    std::printf("50 MB jobs to the virtual printer (service intake) %8.1f MB/s\n", megabytes / intakeLarge);
    std::printf("50 MB jobs to a file port                          %8.1f MB/s\n", megabytes / filePortLarge);
    std::printf("50 MB jobs through a bare Unix socket              %8.1f MB/s\n", megabytes / bareLarge);
    PrintRatio("small job: virtual printer / file port, per job", intakeSmall / filePortSmall, 3.0);
    PrintRatio("large jobs: bare socket / virtual printer, throughput", intakeLarge / bareLarge, 2.0);
    if (const std::size_t errors = machine.LoggedErrors()) {
      std::printf("the service logged %zu errors: the figures are not to be trusted\n", errors);
      return 1;
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "intake_benchmark: %s\n", platform::WideToUtf8(e.GetMessage()).c_str());
    return 1;
  }
  return 0;
}
