// The routing service end to end on a machine of the test's own: made, started, watched and
// stopped through the machine tool, its log read through the log pipe as a console reads it.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <regex>
#include <thread>

#include "base/event.h"
#include "base/server_pipe.h"
#include "log_pipe_reader.h"
#include "platform/codepage.h"
#include "platform/files/file.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "support/child_process.h"
#include "support/program_runner.h"
#include "support/temp_machine.h"
#include "support/throwaway_account.h"
#include "support/whole_file.h"

namespace {

using namespace platform;

class RoutingServiceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A service left running by a failed test is stopped.
    if (Tool({"service", "status"}).out != "Stopped\n") Tool({"service", "stop"});
  }

  ProgramRun Tool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine_.Root()});
    return RunProgram(std::move(arguments));
  }

  TempMachine machine_;
};

TEST_F(RoutingServiceTest, StartsServesItsLogToAReaderAndStops) {
  // Drive C maps onto a folder that holds neither the programs nor the machine: their paths take
  // their Windows form on the whole-tree drive, so the service still finds its version.
  ASSERT_EQ(Tool({"init", "--drive-c", machine_.Path("c")}).exitCode, 0);
  EXPECT_EQ(Tool({"service", "status"}).out, "Stopped\n");
  const ProgramRun start = Tool({"service", "start"});
  ASSERT_EQ(start.exitCode, 0) << start.err;
  EXPECT_EQ(Tool({"service", "status"}).out, "Running\n");

  const HANDLE pipe =
      CreateFileW(kLogPipeName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  // A save of the configuration makes the service reload it, which it logs.
  EventLoadConfig loadConfig;
  loadConfig.Set();
  const std::optional<std::wstring> reload = ReadLogRecord(pipe);
  ASSERT_TRUE(reload.has_value());
  // The date, the time and the build number.
  EXPECT_TRUE(std::regex_search(WideToUtf8(*reload), std::regex("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d \\d{4} ")))
      << WideToUtf8(*reload);
  EXPECT_EQ(loadConfig.Wait(0), WAIT_TIMEOUT) << "the service left the load-config event set";

  // Every change of state wakes a console waiting for one, and leaves the event reset.
  EventServiceStatusChanged statusChanged;
  std::atomic<bool> stopped{false};
  std::atomic<int> wakes{0};
  std::thread watcher([&] {
    while (!stopped) {
      if (statusChanged.Wait(50) == WAIT_OBJECT_0) ++wakes;
    }
  });
  const ProgramRun stop = Tool({"service", "stop"});
  stopped = true;
  watcher.join();
  ASSERT_EQ(stop.exitCode, 0) << stop.err;
  EXPECT_GT(wakes.load(), 0);
  EXPECT_EQ(statusChanged.Wait(0), WAIT_TIMEOUT);
  EXPECT_EQ(Tool({"service", "status"}).out, "Stopped\n");

  std::wstring last;
  while (const auto record = ReadLogRecord(pipe)) last = *record;
  EXPECT_NE(last.find(L" Velloran service stopped"), std::wstring::npos) << WideToUtf8(last);
  CloseHandle(pipe);

  const std::string log = ReadWholeFile(machine_.Path("vllog.txt"));
  EXPECT_NE(log.find(" Velloran service started\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" Velloran service stopped\r\n"), std::string::npos) << log;
}

// The log is the administrators': another account cannot connect to its pipe, which would let
// it read every entry and, by never reading, take the entries meant for the console.
TEST_F(RoutingServiceTest, OnlyAdministratorsConnectToTheLogPipe) {
  SKIP_UNLESS_ROOT();
  // Open to every account as the machine's usual root is, so that only the pipe keeps them out.
  ASSERT_EQ(chmod(machine_.Root().c_str(), 0755), 0);
  ASSERT_EQ(Tool({"init"}).exitCode, 0);
  const ProgramRun start = Tool({"service", "start"});
  ASSERT_EQ(start.exitCode, 0) << start.err;
  const ThrowawayAccount account("l0g reader");
  const pid_t child = ForkChild([&] {
    if (setgroups(0, nullptr) != 0 || setgid(account.Gid()) != 0 || setuid(account.Uid()) != 0) return 99;
    const HANDLE pipe = CreateFileW(kLogPipeName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) return 1;
    return GetLastError() == ERROR_ACCESS_DENIED ? 0 : 2;
  });
  EXPECT_EQ(WaitChild(child), 0);
  const HANDLE pipe =
      CreateFileW(kLogPipeName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  EXPECT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
  CloseHandle(pipe);
}

TEST_F(RoutingServiceTest, TheToolReportsAServiceItCannotStop) {
  ASSERT_EQ(Tool({"init"}).exitCode, 0);
  const ProgramRun stop = Tool({"service", "stop"});
  EXPECT_EQ(stop.exitCode, 1);
  EXPECT_NE(stop.err.find("1062"), std::string::npos) << stop.err;
  EXPECT_EQ(Tool({"service", "bogus"}).exitCode, 2);
}

}  // namespace
