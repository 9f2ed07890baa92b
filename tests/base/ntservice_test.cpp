/*
 * Checks NTService and ServiceManager against services registered with the platform's
 * service-control calls. The fixture's Register creates a demand-start, own-process service and
 * closes both handles, so each test reopens the service by name through ServiceManager. One test
 * maps account names to RunsAsLocalSystem. The other checks that each failing call throws a
 * Win32Exception whose message holds the code, the system text and the throwing file and line, and
 * that a service that never started reports itself as stopped.
 */
#include "base/ntservice.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "base/servicemanager.h"
#include "support/temp_machine.h"

namespace {

// The failures that need no running service; the running ones are tested with real programs.
class NTServiceTest : public ::testing::Test {
 protected:
  // Registers one name as both the service name and the display name; startName may be null, which
  // the account cases use for a service with no account. ASSERT_NE returns only from this helper,
  // not from the calling test.
  void Register(const std::wstring& name, const wchar_t* startName, const std::wstring& program = L"/bin/true") {
    const platform::SC_HANDLE manager = platform::OpenSCManagerW(nullptr, nullptr, platform::SC_MANAGER_ALL_ACCESS);
    const platform::SC_HANDLE service = platform::CreateServiceW(
        manager, name, name, platform::SERVICE_ALL_ACCESS, platform::SERVICE_WIN32_OWN_PROCESS,
        platform::SERVICE_DEMAND_START, platform::SERVICE_ERROR_NORMAL, program, startName, nullptr);
    ASSERT_NE(service, nullptr);
    platform::CloseServiceHandle(service);
    platform::CloseServiceHandle(manager);
  }

  // The Win32Exception's message, or a note that none came.
  template <typename Work>
  std::wstring FailureOf(Work work) {
    try {
      work();
    } catch (const Win32Exception& error) {
      return error.GetMessage();
    }
    return L"no failure";
  }

  // Constructed before each test body and destroyed after it, so each test gets a fresh instance.
  TempMachine machine_;
};

// Only a null account or the exact text LocalSystem counts; a dot-qualified form, another letter
// case or another built-in account does not.
TEST_F(NTServiceTest, RunsAsLocalSystemOnlyForNoAccountOrExactlyLocalSystem) {
  struct Case {
    const wchar_t* account;
    bool localSystem;
  };
  const Case cases[] = {
      {nullptr, true},
      {L"LocalSystem", true},
      {L".\\LocalSystem", false},
      {L"localsystem", false},
      {L"NT AUTHORITY\\LocalService", false},
  };
  int number = 0;
  for (const Case& c : cases) {
    // Each case registers a new name (Service0, Service1, ...) because every registration stays
    // for the rest of the test; number is already incremented here, so the failure output shows
    // the case counted from 1.
    const std::wstring name = L"Service" + std::to_wstring(number++);
    Register(name, c.account);
    ServiceManager manager;
    NTService service(manager.OpenService(name, platform::SERVICE_ALL_ACCESS));
    EXPECT_EQ(service.RunsAsLocalSystem(), c.localSystem) << number;
  }
}

TEST_F(NTServiceTest, FailuresNameTheirSourceLines) {
  ServiceManager manager;
  EXPECT_EQ(FailureOf([&] { manager.OpenService(kRoutingServiceName, platform::SERVICE_ALL_ACCESS); }),
            L"code:1060 The specified service does not exist as an installed service. (servicemanager.cpp - 22)");

  // The program path does not exist, so Start fails with code 2 and the service stays stopped,
  // which the state checks below rely on.
  Register(kRoutingServiceName, L"LocalSystem", L"/no/such/program");
  NTService service(manager.OpenService(kRoutingServiceName, platform::SERVICE_ALL_ACCESS));
  EXPECT_EQ(FailureOf([&] { service.Start(); }),
            L"code:2 The system cannot find the file specified. (ntservice.cpp - 18)");
  // Stopping a service that never started fails with code 1062 at its own throw site.
  EXPECT_EQ(FailureOf([&] { service.Stop(); }), L"code:1062 The service has not been started. (ntservice.cpp - 29)");
  EXPECT_TRUE(service.IsStopped());
  EXPECT_FALSE(service.IsStartPending());
  EXPECT_FALSE(service.IsRunning());
  EXPECT_EQ(service.GetState(), platform::SERVICE_STOPPED);
}

}  // namespace
