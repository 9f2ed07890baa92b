// A console's link to the service's log, end to end: a console closed or killed and started
// again connects to a service that logs nothing meanwhile, and a console that is waiting while
// the service starts reads what the start logs.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <thread>
#include <vector>

#include "log_pipe_reader.h"
#include "service_machine.h"
#include "support/child_process.h"
#include "tests/probe_service/service_probe.h"

namespace {

using namespace std::chrono_literals;

// A console tries once a second; a service that answers its event takes it at the next try.
constexpr int kAttempts = 4;

class ConsoleLogLinkTest : public ServiceMachineTest {};

TEST_F(ConsoleLogLinkTest, AnIdleServiceTakesAConsoleAgainAfterOneClosedOrWasKilled) {
  StartService();
  int attempts = 0;
  platform::HANDLE reader = OpenLogPipeAsConsole(kAttempts, attempts);
  ASSERT_NE(reader, platform::INVALID_HANDLE_VALUE) << attempts;

  platform::CloseHandle(reader);
  reader = OpenLogPipeAsConsole(kAttempts, attempts);
  ASSERT_NE(reader, platform::INVALID_HANDLE_VALUE)
      << "no connection in " << attempts << " attempts after a reader closed its end";
  EventLoadConfig().Set();
  EXPECT_TRUE(ReadLogUntil(reader, L"Configuration loaded"));
  platform::CloseHandle(reader);

  // A console killed while connected: its process ends without a word.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t console = ForkChild([&] {
    int tries = 0;
    if (OpenLogPipeAsConsole(kAttempts, tries) == platform::INVALID_HANDLE_VALUE) return 1;
    if (write(ready[1], "c", 1) != 1) return 2;
    for (;;) pause();
  });
  close(ready[1]);
  char connected = 0;
  const bool childConnected = read(ready[0], &connected, 1) == 1;
  close(ready[0]);
  kill(console, SIGKILL);
  WaitChild(console);
  ASSERT_TRUE(childConnected) << "the console that was to be killed did not connect";

  reader = OpenLogPipeAsConsole(kAttempts, attempts);
  ASSERT_NE(reader, platform::INVALID_HANDLE_VALUE)
      << "no connection in " << attempts << " attempts after a reader was killed";
  EventLoadConfig().Set();
  EXPECT_TRUE(ReadLogUntil(reader, L"Configuration loaded"));
  platform::CloseHandle(reader);
}

TEST_F(ConsoleLogLinkTest, AConsoleWaitingWhileTheServiceStartsReadsWhatTheStartLogs) {
  UseProbeService();
  Actions own;
  own.children.push_back(std::make_shared<ServiceProbe>(L"own"));
  AddVirtualPrinter("Waiting", std::move(own));
  // Printed while the service is stopped: the start sends it.
  const std::string path = machine_.Path("input.prn");
  std::ofstream(path, std::ios::binary) << "printed while stopped";
  const ProgramRun print = Tool({"print", "Waiting", path});
  ASSERT_NE(print.err.find("stays in the queue"), std::string::npos) << print.out << print.err;

  std::vector<std::wstring> read;
  std::thread watcher([&] {
    int attempts = 0;
    const platform::HANDLE reader = OpenLogPipeAsConsole(30, attempts);
    if (reader == platform::INVALID_HANDLE_VALUE) return;
    while (const auto record = ReadLogRecord(reader)) {
      read.push_back(*record);
      if (record->find(L"Probe own ran") != std::wstring::npos) break;
    }
    platform::CloseHandle(reader);
  });
  EXPECT_EQ(EventClientConnect().Wait(10000), platform::WAIT_OBJECT_0);
  StartService();
  watcher.join();

  std::wstring all;
  for (const std::wstring& text : read) all += text + L"\n";
  EXPECT_NE(all.find(L" Velloran service started\n"), std::wstring::npos) << platform::WideToUtf8(all);
  EXPECT_NE(all.find(L"Probe own ran"), std::wstring::npos) << platform::WideToUtf8(all);
}

}  // namespace
