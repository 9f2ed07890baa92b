#pragma once
// A machine of the test's own whose routing service the machine tool starts and stops, with
// virtual printers made as the console's New command makes them, and the service's log read
// back. A service that a failed test leaves running is stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/event.h"
#include "base/ntservice.h"
#include "engine/changes/change_progress.h"
#include "engine/changes/printer_changes.h"
#include "engine/changes/step_transaction.h"
#include "platform/codepage.h"
#include "platform/store.h"
#include "support/program_runner.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"
#include "tests/probe_service/service_probe.h"

class ServiceMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Tool({"init"}).exitCode, 0); }
  void TearDown() override {
    if (Tool({"service", "status"}).out != "Stopped\n") Tool({"service", "stop"});
  }

  ProgramRun Tool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine_.Root()});
    return ::RunProgram(std::move(arguments));
  }

  void AddVirtualPrinter(const std::string& name, Actions actions) {
    class NoProgress : public IChangeProgress {
     public:
      void Update(int, const std::wstring&) override {}
    };
    StepTransaction transaction;
    NoProgress progress;
    CreateVirtualPrinter(transaction, {platform::Utf8ToWide(name), L"Velloran PostScript", std::move(actions), L""},
                         progress);
    transaction.Commit();
  }

  // The service "Velloran" runs the routing service with the probe action (service_probe.h).
  static void UseProbeService() {
    ServiceProbe::Register();
    platform::Store::ForMachine()->Write([](sqlite3* db) {
      platform::Statement(db, "UPDATE services SET binary_path = ?1 WHERE name = ?2")
          .Bind(1, std::string(VELLORAN_PROBE_SERVICE))
          .Bind(2, platform::WideToUtf8(kRoutingServiceName))
          .Run();
    });
  }

  void StartService() {
    EventLoadConfig().Reset();  // the set-up's saves are read by the start itself
    const ProgramRun start = Tool({"service", "start"});
    ASSERT_EQ(start.exitCode, 0) << start.err;
  }

  // The running processes of the machine's probe service (UseProbeService; one that has ended is
  // none).
  std::vector<pid_t> ServicePids() const {
    const std::string wanted = "VELLORAN_MACHINE=" + machine_.Root();
    std::vector<pid_t> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code error;
      if (std::filesystem::read_symlink(entry.path() / "exe", error) != VELLORAN_PROBE_SERVICE) continue;
      const std::string environment = ReadWholeFile(entry.path() / "environ", "");
      if (environment.find(wanted + '\0') != std::string::npos) pids.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return pids;
  }

  pid_t ServicePid() const {
    const auto pids = ServicePids();
    return pids.empty() ? 0 : pids.front();
  }

  // Kills the service's process and waits until it has ended: until then the service's table
  // rightly reads it as running, and a start right after the kill would be refused. A process
  // that has let go of its program (no longer among ServicePids) may still be closing its files,
  // the service's lock among them, while a flush it was in reaches the disk: it has ended once it
  // is gone or a zombie.
  void KillService(pid_t service) const {
    kill(service, SIGKILL);
    const auto ended = [service] {
      const std::string stat = ReadWholeFile("/proc/" + std::to_string(service) + "/stat", "");
      const auto fields = stat.rfind(')');
      return fields == std::string::npos || stat.compare(fields, 3, ") Z") == 0 || stat.compare(fields, 3, ") X") == 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string Log() const { return ReadWholeFile(machine_.Path("vllog.txt"), "<missing>"); }

  // How many times the log holds the text.
  std::size_t LogCount(const std::string& text) const {
    const std::string log = Log();
    std::size_t found = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
    return found;
  }

  // Waits (up to 20 s) until the log holds the text the given number of times.
  bool WaitForLog(const std::string& text, std::size_t count = 1) const {
    using namespace std::chrono_literals;
    for (const auto deadline = std::chrono::steady_clock::now() + 20s;; std::this_thread::sleep_for(20ms)) {
      if (LogCount(text) >= count) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
  }

  // A print returns once the service has confirmed its job, while the job's actions may still
  // run: waits (up to 20 s) until the service holds no job file in the raw folder any more.
  bool WaitForJobsInHand() const {
    using namespace std::chrono_literals;
    const auto holdsJob = [&] {
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(machine_.Path("raw"), error)) {
        if (entry.path().filename().string().rfind("TAV", 0) == 0) return true;
      }
      return false;
    };
    for (const auto deadline = std::chrono::steady_clock::now() + 20s;; std::this_thread::sleep_for(5ms)) {
      if (!holdsJob()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
  }

  TempMachine machine_;
};
