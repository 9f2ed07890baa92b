// Who may reach a virtual printer's port, and what a connection that brings no job costs: the
// routing service started by the machine tool on a machine of the test's own, its port's socket
// connected to directly, and an instance of its pipe taken, as a hostile local program would.
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/log_message.h"
#include "engine/ports/pipe_port.h"
#include "platform/files/path_map.h"
#include "platform/pipes/pipe.h"
#include "platform/pipes/pipe_client.h"
#include "platform/pipes/pipe_opening.h"
#include "served_printer.h"
#include "support/child_process.h"
#include "support/connection_flood.h"
#include "support/throwaway_account.h"

namespace {

using namespace std::chrono_literals;

class PortAccessTest : public ServedPrinterTest {
 protected:
  void SetUp() override {
    ServedPrinterTest::SetUp();
    if (HasFatalFailure()) return;
    auto logged = std::make_shared<LogMessage>();
    logged->message = L"Served ?DN?";
    ServePrinterWith(ActionsOf({logged}));
    ASSERT_TRUE(platform::PipeSocketPath(PipePortName(platform::Utf8ToWide(kPrinter)), socketPath_));
  }

  // A connection to the port's socket, or -1 with errno set.
  int Connect() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }

  // An instance of the port's pipe (waiting while every instance is taken), or -1.
  int OpenInstance() const {
    for (;;) {
      bool messageType = false;
      platform::DWORD error = 0;
      platform::UniqueFd instance = platform::OpenPipeInstance(socketPath_, messageType, error);
      if (instance.Valid()) return instance.Release();
      if (error != platform::ERROR_PIPE_BUSY ||
          !platform::WaitNamedPipeW(PipePortName(platform::Utf8ToWide(kPrinter)), platform::NMPWAIT_USE_DEFAULT_WAIT)) {
        return -1;
      }
    }
  }

  // Instances of the port's pipe taken one after the other and held without a word, as many
  // as the service gives within three seconds (at most `most`); a connection that the service
  // has no descriptor to take is held too.
  std::vector<int> TakeSilentInstances(std::size_t most) const {
    std::vector<int> taken;
    for (const auto deadline = std::chrono::steady_clock::now() + 3s;
         taken.size() < most && std::chrono::steady_clock::now() < deadline;) {
      const int fd = Connect();
      if (fd < 0) break;
      unsigned char answer = 0;
      pollfd answered{fd, POLLIN, 0};
      if (send(fd, &platform::kAskInstance, 1, MSG_NOSIGNAL) != 1 || poll(&answered, 1, 200) < 0 ||
          ((answered.revents & POLLIN) != 0 && (recv(fd, &answer, 1, 0) != 1 || answer != platform::kInstanceGiven))) {
        close(fd);
        std::this_thread::sleep_for(1ms);
        continue;
      }
      taken.push_back(fd);
    }
    return taken;
  }

  // The process that serves the port's socket: the service's.
  pid_t PortServerPid() const {
    const int probe = Connect();
    ucred server{};
    socklen_t size = sizeof server;
    const bool known = probe >= 0 && getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &server, &size) == 0;
    if (probe >= 0) close(probe);
    EXPECT_TRUE(known) << std::strerror(errno);
    return server.pid;
  }

  std::size_t LogLines() const {
    const std::string log = Log();
    std::size_t lines = 0;
    for (const char c : log) lines += c == '\n';
    return lines;
  }

  std::string socketPath_;
};

// The port is for the accounts that may print: another account is refused at the socket, so it
// can neither hold the printer nor send it data.
TEST_F(PortAccessTest, AnAccountThatMayNotPrintCannotConnect) {
  SKIP_UNLESS_ROOT();
  // Open to every account, as the machine's usual root is, so that only the socket keeps them out.
  ASSERT_EQ(chmod(machine_.Root().c_str(), 0755), 0);
  const ThrowawayAccount account("n0t a printer");
  const pid_t child = ForkChild([&] {
    if (setgroups(0, nullptr) != 0 || setgid(account.Gid()) != 0 || setuid(account.Uid()) != 0) return 99;
    const int fd = Connect();
    if (fd >= 0) return 1;
    return errno == EACCES ? 0 : 2;
  });
  EXPECT_EQ(WaitChild(child), 0);
  const int fd = Connect();
  EXPECT_GE(fd, 0) << std::strerror(errno);
  if (fd >= 0) close(fd);
}

// A connection that brings no job and sends without end holds the port only for a bound; the
// printer then serves the job printed meanwhile.
TEST_F(PortAccessTest, AConnectionThatSendsWithoutEndIsDroppedAndTheNextJobServed) {
  const int fd = OpenInstance();
  ASSERT_GE(fd, 0) << std::strerror(errno);
  std::atomic<bool> dropped{false};
  std::thread flood([&] {
    const std::vector<char> block(65536, 'x');
    while (send(fd, block.data(), block.size(), MSG_NOSIGNAL) > 0) {
    }
    dropped = true;
  });
  std::this_thread::sleep_for(200ms);  // the flood holds the port when the job comes
  const auto started = std::chrono::steady_clock::now();
  Print("the next job", {"--document", "next"});
  EXPECT_TRUE(WaitForLog(" Served next\r\n"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
  flood.join();
  close(fd);
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(WaitForLog("No printing job found in the spooler for port "));
}

// Connections that bring no job and send nothing hold the printer no longer than it takes to
// find that they bring none: the job printed after them is served while they are drained.
TEST_F(PortAccessTest, ConnectionsThatSendNothingDoNotHoldUpTheNextJob) {
  constexpr int kSilent = 10;  // each drained for 5 s at most
  std::vector<int> silent;
  for (int connection = 0; connection < kSilent; ++connection) {
    silent.push_back(OpenInstance());
    ASSERT_GE(silent.back(), 0) << std::strerror(errno);
  }
  const auto started = std::chrono::steady_clock::now();
  Print("after the silent ones", {"--document", "after"});
  EXPECT_TRUE(WaitForLog(" Served after\r\n"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "the silent connections held the printer";
  for (const int fd : silent) close(fd);
}

// Silent clients that hold every instance of the pipe are dropped soon once a job waits for an
// instance, rather than at the end of the usual bound.
TEST_F(PortAccessTest, SilentClientsHoldingEveryInstanceGiveWayToAWaitingJob) {
  const std::vector<int> silent = TakeSilentInstances(platform::PIPE_UNLIMITED_INSTANCES);
  ASSERT_EQ(silent.size(), platform::PIPE_UNLIMITED_INSTANCES);
  const auto started = std::chrono::steady_clock::now();
  Print("waited for an instance", {"--document", "waited"});
  EXPECT_TRUE(WaitForLog(" Served waited\r\n"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms) << "the silent clients held every instance";
  for (const int fd : silent) close(fd);
}

// Programs printing at once find the port's pipe instances taken now and then: they wait for
// one, and every job is reported printed and served.
TEST_F(PortAccessTest, ParallelPrintingDeliversEveryJob) {
  constexpr int kPrinters = 4;
  constexpr int kJobsEach = 12;
  std::vector<std::thread> printers;
  std::atomic<int> reported{0};
  for (int printer = 0; printer < kPrinters; ++printer) {
    printers.emplace_back([&, printer] {
      for (int job = 0; job < kJobsEach; ++job) {
        const std::string name = "p" + std::to_string(printer) + "j" + std::to_string(job);
        const std::string path = machine_.Path(name + ".prn");
        std::ofstream(path, std::ios::binary) << name;
        const ProgramRun run = Tool({"print", kPrinter, path, "--document", name});
        if (run.exitCode == 0) ++reported;
      }
    });
  }
  for (auto& printer : printers) printer.join();
  EXPECT_EQ(reported, kPrinters * kJobsEach);
  for (int printer = 0; printer < kPrinters; ++printer) {
    for (int job = 0; job < kJobsEach; ++job) {
      const std::string name = "p" + std::to_string(printer) + "j" + std::to_string(job);
      EXPECT_TRUE(WaitForLog(" Served " + name + "\r\n")) << name;
    }
  }
}

// Connections that each bring no job are logged once per burst: thousands of them cannot fill
// the log and rotate its history away.
TEST_F(PortAccessTest, ManyConnectionsWithoutAJobWriteFewLogLines) {
  const std::size_t before = LogLines();
  for (int connection = 0; connection < 3000; ++connection) {
    const int fd = OpenInstance();
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(send(fd, "bad", 3, MSG_NOSIGNAL), 3);
    close(fd);
  }
  Print("after the flood", {"--document", "after"});
  ASSERT_TRUE(WaitForLog(" Served after\r\n"));
  EXPECT_LE(LogLines() - before, 10u) << Log();
  EXPECT_TRUE(WaitForLog("No printing job found in the spooler for port "));
}

// A flood of connections that leaves the service no descriptor stops no port for good: a
// listener that finds none for the next pipe instance tries again, connections beyond what the
// service can hold are refused, and once the flood ends the port serves again, the jobs printed
// meanwhile delivered once each, without a reload.
TEST_F(PortAccessTest, AFloodThatExhaustsTheServicesDescriptorsStopsNoPortForGood) {
  const pid_t server = PortServerPid();
  const auto limitTo = [&](std::size_t more) {
    std::size_t open = 0;
    for ([[maybe_unused]] const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(server) + "/fd"))
      ++open;
    rlimit limit{};
    if (prlimit(server, RLIMIT_NOFILE, nullptr, &limit) != 0) return false;
    limit.rlim_cur = std::min<rlim_t>(open + more, limit.rlim_max);
    return prlimit(server, RLIMIT_NOFILE, &limit, nullptr) == 0;
  };
  rlimit own{};
  getrlimit(RLIMIT_NOFILE, &own);
  own.rlim_cur = std::max<rlim_t>(own.rlim_cur, std::min<rlim_t>(own.rlim_max, 8192));
  setrlimit(RLIMIT_NOFILE, &own);

  // The one descriptor left takes a client, and the listener that gives it an instance finds
  // none for the next instance.
  ASSERT_TRUE(limitTo(1)) << std::strerror(errno);
  std::vector<int> flood = TakeSilentInstances(1);
  std::this_thread::sleep_for(500ms);
  // Then some room, and silent clients given an instance until there is none for one more, and
  // silent connections, many more than the service has descriptors for.
  ASSERT_TRUE(limitTo(48)) << std::strerror(errno);
  for (const int fd : TakeSilentInstances(100)) flood.push_back(fd);
  for (int connection = 0; connection < 1000; ++connection) {
    const int fd = Connect();
    if (fd >= 0) flood.push_back(fd);
  }
  std::vector<std::unique_ptr<StartedProgram>> prints;
  for (int job = 0; job < 4; ++job) {
    const std::string path = machine_.Path("during" + std::to_string(job) + ".prn");
    std::ofstream(path, std::ios::binary) << "printed during the flood";
    prints.push_back(std::make_unique<StartedProgram>(
        std::vector<std::string>{VELLORAN_MACHINE_TOOL, "--root", machine_.Root(), "print", kPrinter, path,
                                 "--document", "during" + std::to_string(job)}));
  }
  std::this_thread::sleep_for(1s);
  for (const int fd : flood) close(fd);
  for (auto& print : prints) print->Wait();

  Print("after the flood", {"--document", "after"});
  EXPECT_TRUE(WaitForLog(" Served after\r\n")) << Log();
  for (int job = 0; job < 4; ++job) {
    const std::string served = " Served during" + std::to_string(job) + "\r\n";
    EXPECT_TRUE(WaitForLog(served)) << served << Log();
    EXPECT_EQ(LogCount(served), 1u) << served;
  }
  EXPECT_EQ(Tool({"service", "status"}).out, "Running\n");
}

// A flood of silent connections from processes that deliver no job, held open and opened anew
// as the service closes them, many times more than the service holds for a port, keeps no job
// out: each print waits for its turn and is served within seconds while the flood goes on.
TEST_F(PortAccessTest, AFloodOfConnectionsHeldAndReopenedKeepsNoJobOut) {
  // The service holds an eighth of its descriptors for one port: 512 of these.
  rlimit limit{};
  ASSERT_EQ(prlimit(PortServerPid(), RLIMIT_NOFILE, nullptr, &limit), 0);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
  ASSERT_EQ(prlimit(PortServerPid(), RLIMIT_NOFILE, &limit, nullptr), 0);
  const ConnectionFlood flood(socketPath_, 3, 1000);
  for (const auto deadline = std::chrono::steady_clock::now() + 10s;
       flood.Opened() < 4000 && std::chrono::steady_clock::now() < deadline;)
    std::this_thread::sleep_for(10ms);
  ASSERT_GE(flood.Opened(), 4000u) << "the service closes no connection of the flood";

  for (int job = 0; job < 3; ++job) {
    const std::string document = "during" + std::to_string(job);
    const auto started = std::chrono::steady_clock::now();
    Print("printed during the flood", {"--document", document});
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << document;
    EXPECT_TRUE(WaitForLog(" Served " + document + "\r\n")) << document;
  }
  EXPECT_GT(flood.Open(), 512u) << "the flood did not last";
  EXPECT_EQ(Tool({"service", "status"}).out, "Running\n");
}

}  // namespace
