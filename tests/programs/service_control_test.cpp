// Service control against real service programs: the fake service, whose behaviour each test
// chooses, started detached as the routing service is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/exception.h"
#include "base/ntservice.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/last_error.h"
#include "platform/services/service.h"
#include "support/program_runner.h"
#include "support/temp_machine.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

class ServiceControlTest : public ::testing::Test {
 protected:
  // A fake still running is ended; one that reads as stopped is gone, and its pid may be another's.
  void TearDown() override {
    if (service_ != nullptr && Status().dwCurrentState != SERVICE_STOPPED && FakePid() > 0) kill(FakePid(), SIGKILL);
    if (service_ != nullptr) CloseServiceHandle(service_);
    if (manager_ != nullptr) CloseServiceHandle(manager_);
  }

  // Registers the fake service in the given mode and opens it.
  SC_HANDLE Register(const std::string& mode) {
    manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    EXPECT_NE(manager_, nullptr);
    const std::wstring commandLine =
        Utf8ToWide(std::string("\"") + VELLORAN_FAKE_SERVICE + "\" " + mode + " " + pidFile_);
    service_ = CreateServiceW(manager_, L"Fake", L"Fake", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                              SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, commandLine, L"LocalSystem", nullptr);
    EXPECT_NE(service_, nullptr);
    return service_;
  }

  SERVICE_STATUS Status() {
    SERVICE_STATUS status;
    EXPECT_TRUE(QueryServiceStatus(service_, &status));
    return status;
  }

  // The service is another process: its state changes in its own time.
  DWORD WaitWhile(DWORD state) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    DWORD current = Status().dwCurrentState;
    while (current == state && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
      current = Status().dwCurrentState;
    }
    return current;
  }

  // Starts the fake and waits until it has told its pid, so that the test can always end it.
  void StartFake() {
    std::filesystem::remove(pidFile_);
    ASSERT_TRUE(StartServiceW(service_, 0, nullptr));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (FakePid() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    ASSERT_GT(FakePid(), 0);
  }

  pid_t FakePid() const {
    std::ifstream file(pidFile_);
    pid_t pid = 0;
    file >> pid;
    return pid;
  }

  TempMachine machine_;
  std::string pidFile_ = machine_.Path("fake.pid");
  SC_HANDLE manager_ = nullptr;
  SC_HANDLE service_ = nullptr;
};

TEST_F(ServiceControlTest, AServiceStartsRunsAndStops) {
  Register("stops");
  NTService service(OpenServiceW(manager_, L"Fake", SERVICE_ALL_ACCESS));
  ASSERT_TRUE(service.IsStopped());
  std::filesystem::remove(pidFile_);
  service.Start();
  EXPECT_EQ(WaitWhile(SERVICE_START_PENDING), SERVICE_RUNNING);
  EXPECT_TRUE(service.IsRunning());
  try {
    service.Start();
    FAIL() << "a running service started again";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetErrorCode(), ERROR_SERVICE_ALREADY_RUNNING);
    EXPECT_NE(error.GetMessage().find(L"(ntservice.cpp - 18)"), std::wstring::npos);
  }

  int pauses = 0;
  const SleepHook previous = SetSleepHook([&](DWORD) {
    ++pauses;
    std::this_thread::sleep_for(10ms);
  });
  service.Stop();
  SetSleepHook(previous);
  EXPECT_TRUE(service.IsStopped());
  EXPECT_LT(pauses, 29);
  EXPECT_EQ(Status().dwWin32ExitCode, ERROR_SUCCESS);
}

TEST_F(ServiceControlTest, AServiceThatNeverStopsIsTested30TimesAndReadsStoppedOnceKilled) {
  Register("ignores-stop");
  StartFake();
  ASSERT_EQ(WaitWhile(SERVICE_START_PENDING), SERVICE_RUNNING);

  std::vector<DWORD> pauses;
  const SleepHook previous = SetSleepHook([&](DWORD milliseconds) { pauses.push_back(milliseconds); });
  NTService service(OpenServiceW(manager_, L"Fake", SERVICE_ALL_ACCESS));
  EXPECT_NO_THROW(service.Stop());
  SetSleepHook(previous);
  EXPECT_EQ(pauses, std::vector<DWORD>(29, 1000));
  EXPECT_TRUE(service.IsRunning());

  ASSERT_EQ(kill(FakePid(), SIGKILL), 0);
  // Stopping until the killed process has let go of what it held.
  DWORD state = WaitWhile(SERVICE_RUNNING);
  if (state == SERVICE_STOP_PENDING) state = WaitWhile(SERVICE_STOP_PENDING);
  EXPECT_EQ(state, SERVICE_STOPPED);
  EXPECT_EQ(Status().dwWin32ExitCode, ERROR_PROCESS_ABORTED);
  // A stopped service starts again.
  StartFake();
  EXPECT_EQ(WaitWhile(SERVICE_START_PENDING), SERVICE_RUNNING);
}

// A service that has reported its stop may still be at work (sending the last of its jobs, say):
// until its process has ended it reads as stopping, and no process of it starts beside it,
// neither by a start nor by its program run by hand.
TEST_F(ServiceControlTest, AServiceHasStoppedOnlyOnceItsProcessHasEnded) {
  Register("lingers");
  StartFake();
  ASSERT_EQ(WaitWhile(SERVICE_START_PENDING), SERVICE_RUNNING);
  ASSERT_TRUE(ControlService(service_, SERVICE_CONTROL_STOP, nullptr));
  EXPECT_EQ(WaitWhile(SERVICE_RUNNING), SERVICE_STOP_PENDING);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Status().dwCurrentState, SERVICE_STOP_PENDING);
  EXPECT_FALSE(StartServiceW(service_, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);

  setenv("VELLORAN_SERVICE", "Fake", 1);
  StartedProgram byHand({VELLORAN_FAKE_SERVICE, "stops", machine_.Path("by-hand.pid")});
  unsetenv("VELLORAN_SERVICE");
  siginfo_t ended{};
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (waitid(P_PID, byHand.Id(), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(ended.si_pid, byHand.Id()) << "a second process of the service runs";

  ASSERT_EQ(kill(FakePid(), SIGKILL), 0);
  EXPECT_EQ(WaitWhile(SERVICE_STOP_PENDING), SERVICE_STOPPED);
  EXPECT_EQ(Status().dwWin32ExitCode, ERROR_SUCCESS);
  StartFake();
  EXPECT_EQ(WaitWhile(SERVICE_START_PENDING), SERVICE_RUNNING);
}

TEST_F(ServiceControlTest, AStartingServiceRefusesTheStopControl) {
  Register("stays-starting");
  StartFake();
  EXPECT_EQ(Status().dwCurrentState, SERVICE_START_PENDING);
  SERVICE_STATUS status;
  EXPECT_FALSE(ControlService(service_, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
  EXPECT_EQ(status.dwCurrentState, SERVICE_START_PENDING);
}

TEST_F(ServiceControlTest, AServiceWhoseMainFunctionReturnsHasStopped) {
  Register("returns-early");
  StartFake();
  // It may be seen running, and stopping while its process ends, or neither.
  DWORD state = WaitWhile(SERVICE_START_PENDING);
  if (state == SERVICE_RUNNING) state = WaitWhile(SERVICE_RUNNING);
  if (state == SERVICE_STOP_PENDING) state = WaitWhile(SERVICE_STOP_PENDING);
  EXPECT_EQ(state, SERVICE_STOPPED);
}

TEST_F(ServiceControlTest, AProgramThatCannotBeStartedLeavesTheServiceStopped) {
  manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  service_ =
      CreateServiceW(manager_, L"Missing", L"", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                     SERVICE_ERROR_NORMAL, Utf8ToWide(machine_.Path("no-such-program")), nullptr, nullptr);
  ASSERT_NE(service_, nullptr);
  EXPECT_FALSE(StartServiceW(service_, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Status().dwCurrentState, SERVICE_STOPPED);
}

}  // namespace
