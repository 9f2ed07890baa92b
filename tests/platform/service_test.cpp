/*
 * Tests the service control calls against the service table of a throwaway machine, for the
 * answers that need no service program to run. The fixture opens a manager handle with full access
 * for each test and closes it afterwards. Create registers a demand-start service running in its
 * own process, with a fixed program line, display name and password, and a start account that a
 * test may leave null. The tests show that names match without regard to case, that a new service
 * is stopped, that a handle does only what it was opened for, and that a program not started as a
 * service cannot connect to the dispatcher.
 */
#include "platform/services/service.h"

#include <gtest/gtest.h>

#include "platform/last_error.h"
#include "support/temp_machine.h"

namespace platform {
namespace {

// The service table's answers that need no running program.
class ServiceTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override { CloseServiceHandle(manager_); }

  // Returns null on failure with the reason in the last error, as the duplicate case checks.
  SC_HANDLE Create(const std::wstring& name, const wchar_t* startName = L"LocalSystem") {
    return CreateServiceW(manager_, name, L"Display", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                          SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, L"/bin/true --flag", startName, L"secret");
  }

  TempMachine machine_;
  SC_HANDLE manager_ = nullptr;
};

TEST_F(ServiceTableTest, AServiceIsRegisteredStoppedAndFoundWithoutRegardToCase) {
  EXPECT_EQ(OpenServiceW(manager_, L"Velloran", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
  const SC_HANDLE created = Create(L"Velloran");
  ASSERT_NE(created, nullptr);
  CloseServiceHandle(created);
  // Names that differ only in case collide, so the second registration fails with
  // ERROR_SERVICE_EXISTS.
  EXPECT_EQ(Create(L"VELLORAN"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_EXISTS);

  const SC_HANDLE service = OpenServiceW(manager_, L"velloran", SERVICE_ALL_ACCESS);
  ASSERT_NE(service, nullptr);
  SERVICE_STATUS status;
  ASSERT_TRUE(QueryServiceStatus(service, &status));
  EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
  QUERY_SERVICE_CONFIGW config;
  ASSERT_TRUE(QueryServiceConfigW(service, &config));
  EXPECT_EQ(config.lpBinaryPathName, L"/bin/true --flag");
  // The start account is optional: it holds the account that was given, and is empty when Create
  // was passed null, as the next test shows.
  EXPECT_EQ(config.lpServiceStartName, std::optional<std::wstring>(L"LocalSystem"));
  EXPECT_EQ(config.lpDisplayName, L"Display");
  EXPECT_EQ(config.dwStartType, SERVICE_DEMAND_START);
  CloseServiceHandle(service);
}

TEST_F(ServiceTableTest, ControlsOfAStoppedServiceAreRefused) {
  const SC_HANDLE service = Create(L"Stopped", nullptr);
  ASSERT_NE(service, nullptr);
  SERVICE_STATUS status;
  EXPECT_FALSE(ControlService(service, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
  // This control code is refused with its own error, apart from the refused stop above.
  EXPECT_FALSE(ControlService(service, 2, &status));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_SERVICE_CONTROL);
  // An argument count of 1 with a null argument list is refused as an invalid parameter.
  EXPECT_FALSE(StartServiceW(service, 1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  QUERY_SERVICE_CONFIGW config;
  ASSERT_TRUE(QueryServiceConfigW(service, &config));
  EXPECT_FALSE(config.lpServiceStartName.has_value());
  CloseServiceHandle(service);
}

TEST_F(ServiceTableTest, AHandleDoesOnlyWhatItWasOpenedFor) {
  CloseServiceHandle(Create(L"Limited"));
  const SC_HANDLE service = OpenServiceW(manager_, L"Limited", SERVICE_QUERY_STATUS);
  // A handle opened with SERVICE_QUERY_STATUS alone cannot start the service, yet can still query
  // it.
  EXPECT_FALSE(StartServiceW(service, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  SERVICE_STATUS status;
  EXPECT_TRUE(QueryServiceStatus(service, &status));
  CloseServiceHandle(service);
  // A handle already closed cannot be closed again.
  EXPECT_FALSE(CloseServiceHandle(service));
}

TEST(ServiceDispatcher, AProgramNotStartedAsAServiceCannotConnect) {
  // The table ends with an entry whose name and function are both null.
  const SERVICE_TABLE_ENTRYW table[] = {{L"X", [](DWORD, wchar_t**) {}}, {nullptr, nullptr}};
  EXPECT_FALSE(StartServiceCtrlDispatcherW(table));
  EXPECT_EQ(GetLastError(), ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
  EXPECT_EQ(RegisterServiceCtrlHandlerExW(
                L"X", [](DWORD, DWORD, void*, void*) -> DWORD { return 0; }, nullptr),
            nullptr);
}

}  // namespace
}  // namespace platform
