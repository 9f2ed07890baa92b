// Job intake through the routing service, against what moving the same bytes costs without it.
// On a temporary machine (in TMPDIR, else /var/tmp, a disk) with the service running and one
// virtual printer whose lists are empty, this process prints jobs of 1 KB and of 50 MB as an
// application does; each print ends once the service has received and processed the job. Each
// kind of run takes turns with its floor, N times, and the medians are compared:
//   - a 1 KB job to the virtual printer against the same job to a file port (the spooler's own
//     cost: it writes each job to disk before any port has it), printed from this process and,
//     a process per print as applications print, by the machine tool;
//   - a 50 MB job to the virtual printer against the honest floor of the same bytes: dd writing
//     them to a file of the same disk and flushing it (conv=fsync, as the spooler's spool file
//     is written), plus a copy of that file through a Unix socket to another process that
//     writes it to a second file (as the spooler hands the job to the service, which keeps its
//     own copy in the raw folder);
//   - a 50 MB job to a virtual printer whose only action is Write File, from the start of the
//     print until the delivered file is in its folder, against dd writing the same bytes and
//     flushing them (conv=fsync): the whole road against writing the job once.
// A print ends once the service has confirmed that it keeps the job; its actions run after that.
// Prints the figures and the three ratios with their targets.
//
//   intake_benchmark [N]        N runs of each kind (default 10)
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/exception.h"
#include "platform/codepage.h"
#include "platform/unique_fd.h"
#include "support/service_machine.h"
#include "support/timing.h"

namespace {

using bench::Clock;

constexpr std::size_t kSmallJob = 1024;
constexpr std::size_t kLargeJob = 50u << 20;
constexpr std::size_t kCopyBlock = 1u << 20;
constexpr const wchar_t* kVirtualPrinter = L"Intake";
constexpr const wchar_t* kFilePortPrinter = L"Office";  // made by init on a file port
constexpr const wchar_t* kWriterPrinter = L"Writer";

// Copies what one descriptor reads to the other (a file or a socket) to the end; false when a
// read or write fails.
bool Copy(int from, int to, std::vector<char>& buffer) {
  for (;;) {
    const ssize_t got = read(from, buffer.data(), buffer.size());
    if (got == 0) return true;
    if (got < 0) return false;
    for (ssize_t at = 0; at < got;) {
      const ssize_t written = write(to, buffer.data() + at, static_cast<std::size_t>(got - at));
      if (written <= 0) return false;
      at += written;
    }
  }
}

// The second half of the honest floor: the file read and sent through a Unix socket to another
// process, which writes what it receives to a file and closes the connection at the end.
Clock::duration FileThroughSocket(const std::string& from, const std::string& to, const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  unlink(socketPath.c_str());
  platform::UniqueFd listener(socket(AF_UNIX, SOCK_STREAM, 0));
  if (!listener.Valid() || bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.Get(), 1) != 0) {
    throw std::runtime_error("cannot make the floor's socket");
  }
  const pid_t reader = fork();
  if (reader == 0) {
    std::vector<char> buffer(kCopyBlock);
    const platform::UniqueFd connection(accept(listener.Get(), nullptr, nullptr));
    const platform::UniqueFd copy(open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    _exit(connection.Valid() && copy.Valid() && Copy(connection.Get(), copy.Get(), buffer) ? 0 : 1);
  }
  listener.Reset();
  std::vector<char> buffer(kCopyBlock);
  const auto started = Clock::now();
  const platform::UniqueFd file(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  const platform::UniqueFd connection(socket(AF_UNIX, SOCK_STREAM, 0));
  const bool sent = file.Valid() && connection.Valid() &&
                    connect(connection.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    Copy(file.Get(), connection.Get(), buffer);
  shutdown(connection.Get(), SHUT_WR);
  char ignored = 0;
  while (read(connection.Get(), &ignored, 1) > 0) {
  }
  const auto elapsed = Clock::now() - started;
  int status = -1;
  waitpid(reader, &status, 0);
  if (!sent || status != 0) throw std::runtime_error("the floor's socket copy failed");
  return elapsed;
}

// Prints the job to the Write File printer and waits until the file it delivers is in the
// folder; the file is removed afterwards, outside the time taken.
Clock::duration PrintUntilDelivered(const std::string& data, const std::string& folder) {
  const auto started = Clock::now();
  bench::Print(kWriterPrinter, data);
  for (;;) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".prn") {
        const auto elapsed = Clock::now() - started;
        std::filesystem::remove(entry.path());
        return elapsed;
      }
    }
    usleep(100);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  std::signal(SIGPIPE, SIG_IGN);  // a copy that fails says so
  return bench::Main("intake_benchmark", [&] {
    const bench::ServiceMachine machine({kVirtualPrinter});
    const std::string delivered = machine.Path("delivered");
    std::filesystem::create_directory(delivered);
    machine.AddVirtualPrinter(kWriterPrinter, bench::WriteEachJobTo(delivered, L"?SN?.prn"));
    machine.Tool({"service", "start"});
    machine.Select();
    const std::string small(kSmallJob, 's');
    const std::string large(kLargeJob, 'L');
    const std::string input = machine.Path("large.prn");
    std::ofstream(input, std::ios::binary) << large;
    const std::string smallInput = machine.Path("small.prn");
    std::ofstream(smallInput, std::ios::binary) << small;
    const std::string flushed = machine.Path("floor.dd");
    const std::string copied = machine.Path("floor.copy");
    bench::Print(kVirtualPrinter, small);  // the first job also opens what every later one reuses
    bench::Print(kFilePortPrinter, small);

    const auto smallByTool = bench::Interleaved(runs, {[&] {
                                                         return machine.Tool({"print", "Intake", smallInput});
                                                       },
                                                       [&] {
                                                         return machine.Tool({"print", "Office", smallInput});
                                                       }});
    const auto smallJobs = bench::Interleaved(runs, {[&] { return bench::Print(kVirtualPrinter, small); },
                                                     [&] { return bench::Print(kFilePortPrinter, small); }});
    const auto largeJobs = bench::Interleaved(
        runs, {[&] { return bench::Print(kVirtualPrinter, large); },
               [&] {
                 std::filesystem::remove(flushed);
                 std::filesystem::remove(copied);
                 return bench::Run({"/bin/dd", "if=" + input, "of=" + flushed, "bs=1M", "conv=fsync", "status=none"}) +
                        FileThroughSocket(input, copied, machine.Path("floor.socket"));
               }});
    const auto writtenJobs = bench::Interleaved(
        runs, {[&] { return PrintUntilDelivered(large, delivered); },
               [&] {
                 std::filesystem::remove(flushed);
                 return bench::Run({"/bin/dd", "if=" + input, "of=" + flushed, "bs=1M", "conv=fsync", "status=none"});
               }});

    std::printf("%d runs of each kind (medians)\n", runs);
    std::printf("1 KB job to the virtual printer (service intake)         %9.3f ms\n", smallJobs[0]);
    std::printf("1 KB job to a file port                                  %9.3f ms\n", smallJobs[1]);
    std::printf("1 KB print by the machine tool to the virtual printer    %9.3f ms\n", smallByTool[0]);
    std::printf("1 KB print by the machine tool to a file port            %9.3f ms\n", smallByTool[1]);
    std::printf("50 MB job to the virtual printer (service intake)        %9.2f ms\n", largeJobs[0]);
    std::printf("50 MB honest floor: dd with fsync + file-socket-file     %9.2f ms\n", largeJobs[1]);
    std::printf("50 MB job through Write File, until delivered            %9.2f ms\n", writtenJobs[0]);
    std::printf("50 MB written by dd with fsync                           %9.2f ms\n", writtenJobs[1]);
    bench::PrintRatio("small job: virtual printer / file port", smallJobs[0] / smallJobs[1], 3.0);
    bench::PrintRatio("small print by the tool: virtual printer / file port", smallByTool[0] / smallByTool[1], 1.3);
    bench::PrintRatio("large job: virtual printer / honest floor", largeJobs[0] / largeJobs[1], 2.0);
    bench::PrintRatio("large job through Write File / dd with fsync", writtenJobs[0] / writtenJobs[1], 1.8);
    if (const std::size_t errors = machine.LoggedErrors()) {
      std::printf("the service logged %zu errors: the figures are not to be trusted\n", errors);
      return 1;
    }
    return 0;
  });
}
