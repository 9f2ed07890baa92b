// The spooler's ports and drivers.
#include "platform/kernel/library.h"
#include "spooler_fixture.h"

namespace platform {
namespace {

using SpoolerPortTest = SpoolerTest;
using SpoolerDriverTest = SpoolerTest;

TEST_F(SpoolerPortTest, LocalPortIsListedUnderTheLocalMonitor) {
  AddPort(L"\\\\.\\pipe\\com.velloran.port\\A");
  std::vector<PORT_INFO_2W> ports;
  ASSERT_TRUE(EnumPortsW(nullptr, ports));
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[1].pPortName, L"\\\\.\\pipe\\com.velloran.port\\A");
  EXPECT_EQ(ports[1].pMonitorName, L"Local Monitor");
  std::vector<PORT_INFO_1W> names;
  ASSERT_TRUE(EnumPortsW(nullptr, names));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].pName, L"FILE:");
}

TEST_F(SpoolerPortTest, AddAndDeleteGiveTheMonitorsCodes) {
  const PORT_INFO_1W existing{L"file:"};
  EXPECT_FALSE(AddPortExW(nullptr, 1, &existing, L"Local Port"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  const PORT_INFO_1W withComma{L"A,B"};
  EXPECT_FALSE(AddPortExW(nullptr, 1, &withComma, L"Local Port"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  const PORT_INFO_1W fresh{L"LPT1:"};
  EXPECT_FALSE(AddPortExW(nullptr, 1, &fresh, L"Other Monitor"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);

  EXPECT_FALSE(DeletePortW(nullptr, nullptr, L"LPT1:"));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PORT);
  AddPrinter(L"OnFile");
  EXPECT_FALSE(DeletePortW(nullptr, nullptr, L"FILE:"));
  EXPECT_EQ(GetLastError(), ERROR_BUSY);
  AddPort(L"LPT1:");
  EXPECT_TRUE(DeletePortW(nullptr, nullptr, L"lpt1:"));
}

// Code that looks the function up at run time finds the spooler's own.
TEST_F(SpoolerPortTest, AddPortExIsAFunctionOfWinspool) {
  const HMODULE winspool = LoadLibraryW(L"winspool.drv");
  ASSERT_NE(winspool, nullptr);
  const auto add = reinterpret_cast<AddPortExWFunction>(GetProcAddress(winspool, "AddPortExW"));
  ASSERT_NE(add, nullptr);
  const PORT_INFO_1W port{L"LPT3:"};
  EXPECT_TRUE(add(nullptr, 1, &port, L"Local Port"));
  FreeLibrary(winspool);
}

TEST_F(SpoolerDriverTest, DriversKeepTheirDependentFiles) {
  AddDriver(L"Pipeline", {L"unidrv.dll", L"C:\\drivers\\PipelineConfig.xml"});
  std::vector<DRIVER_INFO_3W> drivers;
  ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, drivers));
  ASSERT_EQ(drivers.size(), 2u);
  EXPECT_EQ(drivers[1].pName, L"Pipeline");
  EXPECT_EQ(drivers[1].pDependentFiles, (std::vector<std::wstring>{L"unidrv.dll", L"C:\\drivers\\PipelineConfig.xml"}));
  EXPECT_EQ(drivers[1].pDefaultDataType, L"RAW");

  // Adding a driver again replaces it in its place.
  AddDriver(kDriver, {L"new.dll"});
  std::vector<DRIVER_INFO_1W> names;
  ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, names));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].pName, kDriver);

  AddPrinter(L"P");
  const HANDLE printer = Open(L"P");
  DRIVER_INFO_3W driver;
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, driver));
  EXPECT_EQ(driver.pDependentFiles, std::vector<std::wstring>{L"new.dll"});
  DRIVER_INFO_2W brief;
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, brief));
  EXPECT_EQ(brief.cVersion, 3u);
  EXPECT_FALSE(GetPrinterDriverW(printer, L"Windows 4.0", brief));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ENVIRONMENT);
  ClosePrinter(printer);
}

TEST_F(SpoolerDriverTest, DriverWithoutNameOrWithEmptyFileIsRefused) {
  DRIVER_INFO_3W driver;
  EXPECT_FALSE(AddPrinterDriverW(nullptr, driver));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  driver.pName = L"D";
  driver.pDependentFiles = {L"a.dll", L""};
  EXPECT_FALSE(AddPrinterDriverW(nullptr, driver));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace platform
