// The spooler's ports and drivers.
#include "platform/codepage.h"
#include "platform/kernel/library.h"
#include "spooler_fixture.h"

namespace platform {
namespace {

using SpoolerPortTest = SpoolerTest;
using SpoolerDriverTest = SpoolerTest;

TEST_F(SpoolerPortTest, LocalPortIsListedUnderTheLocalMonitor) {
  // The fixture already holds one port, so after this add the list has two. The added pipe port
  // comes second and FILE: comes first.
  AddPort(L"\\\\.\\pipe\\com.velloran.port\\A");
  std::vector<PORT_INFO_2W> ports;
  // The vector's element type picks the level: level 2 records carry the monitor name, and level 1
  // records carry only the port name.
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
  // The name is matched without regard to case, so "file:" is refused as the existing FILE:.
  const PORT_INFO_1W existing{L"file:"};
  EXPECT_FALSE(AddPortExW(nullptr, 1, &existing, L"Local Port"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  const PORT_INFO_1W withComma{L"A,B"};
  EXPECT_FALSE(AddPortExW(nullptr, 1, &withComma, L"Local Port"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // LPT1: is a valid new name, so the add gets as far as the monitor check and fails on the
  // unknown monitor.
  const PORT_INFO_1W fresh{L"LPT1:"};
  EXPECT_FALSE(AddPortExW(nullptr, 1, &fresh, L"Other Monitor"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);

  // Deleting a port that was never added reports it as unknown.
  EXPECT_FALSE(DeletePortW(nullptr, nullptr, L"LPT1:"));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PORT);
  AddPrinter(L"OnFile");
  // The printer added just before uses FILE:, so that port cannot be deleted while the printer
  // holds it.
  EXPECT_FALSE(DeletePortW(nullptr, nullptr, L"FILE:"));
  EXPECT_EQ(GetLastError(), ERROR_BUSY);
  AddPort(L"LPT1:");
  // Deletion also matches the name without regard to case.
  EXPECT_TRUE(DeletePortW(nullptr, nullptr, L"lpt1:"));
}

// Code that looks the function up at run time finds the spooler's own.
TEST_F(SpoolerPortTest, AddPortExIsAFunctionOfWinspool) {
  // The library is loaded by name and the function is looked up by its exported name. Succeeding
  // on LPT3: shows the lookup reaches the spooler's function.
  const HMODULE winspool = LoadLibraryW(L"winspool.drv");
  ASSERT_NE(winspool, nullptr);
  const auto add = reinterpret_cast<AddPortExWFunction>(GetProcAddress(winspool, "AddPortExW"));
  ASSERT_NE(add, nullptr);
  const PORT_INFO_1W port{L"LPT3:"};
  EXPECT_TRUE(add(nullptr, 1, &port, L"Local Port"));
  FreeLibrary(winspool);
}

TEST_F(SpoolerDriverTest, DriversKeepTheirDependentFiles) {
  // The fixture already holds one driver, so the new driver comes second in the list.
  AddDriver(L"Pipeline", {L"unidrv.dll", L"C:\\drivers\\PipelineConfig.xml"});
  std::vector<DRIVER_INFO_3W> drivers;
  ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, drivers));
  ASSERT_EQ(drivers.size(), 2u);
  EXPECT_EQ(drivers[1].pName, L"Pipeline");
  EXPECT_EQ(drivers[1].pDependentFiles, (std::vector<std::wstring>{L"unidrv.dll", L"C:\\drivers\\PipelineConfig.xml"}));
  // RAW is given as the default data type even though the driver was added without one.
  EXPECT_EQ(drivers[1].pDefaultDataType, L"RAW");

  test_spooler::AddPrinter(L"P", L"FILE:", L"Pipeline");
  const HANDLE printer = Open(L"P");
  DRIVER_INFO_3W driver;
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, driver));
  EXPECT_EQ(driver.pDependentFiles, (std::vector<std::wstring>{L"unidrv.dll", L"C:\\drivers\\PipelineConfig.xml"}));
  DRIVER_INFO_2W brief;
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, brief));
  // The driver is reported as version 3, and asking for the "Windows 4.0" environment fails.
  EXPECT_EQ(brief.cVersion, 3u);
  EXPECT_FALSE(GetPrinterDriverW(printer, L"Windows 4.0", brief));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ENVIRONMENT);
  ClosePrinter(printer);
}

// Each case must fail with its code. Afterwards the installed Pipeline driver keeps version 3 and
// its single file, even though each case asks for version 4.
TEST_F(SpoolerDriverTest, BadOrInstalledDriversAreRefusedAndTheInstalledOneKept) {
  AddDriver(L"Pipeline", {L"unidrv.dll"});
  struct Case {
    std::wstring name;
    std::vector<std::wstring> files;
    DWORD error;
  };
  const Case cases[] = {
      {L"", {}, ERROR_INVALID_PARAMETER},
      {L"D", {L"a.dll", L""}, ERROR_INVALID_PARAMETER},
      {L"D", {L"a.dll\nb.dll"}, ERROR_INVALID_PARAMETER},
      {L"Tab\tbed", {}, ERROR_INVALID_PARAMETER},
      {L"Two\nlines", {}, ERROR_INVALID_PARAMETER},
      {L"Pipeline", {L"new.dll"}, ERROR_PRINTER_DRIVER_ALREADY_INSTALLED},
      {L"PIPELINE", {}, ERROR_PRINTER_DRIVER_ALREADY_INSTALLED},
  };
  for (const auto& c : cases) {
    DRIVER_INFO_3W driver;
    driver.cVersion = 4;
    driver.pName = c.name;
    driver.pDependentFiles = c.files;
    // The case's name labels any failure, so a failing case can be told apart.
    EXPECT_FALSE(AddPrinterDriverW(nullptr, driver)) << WideToUtf8(c.name);
    EXPECT_EQ(GetLastError(), c.error) << WideToUtf8(c.name);
  }
  std::vector<DRIVER_INFO_3W> drivers;
  ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, drivers));
  ASSERT_EQ(drivers.size(), 2u);
  EXPECT_EQ(drivers[1].pName, L"Pipeline");
  EXPECT_EQ(drivers[1].cVersion, 3u);
  EXPECT_EQ(drivers[1].pDependentFiles, std::vector<std::wstring>{L"unidrv.dll"});
}

}  // namespace
}  // namespace platform
