#pragma once
// A machine of the test's own with a port, a driver and helpers to print on it.
#include <gtest/gtest.h>

#include <string>

#include "platform/last_error.h"
#include "platform/spooler/spooler.h"
#include "support/temp_machine.h"

namespace platform {

class SpoolerTest : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kDriver = L"Test Driver";

  void SetUp() override {
    AddPort(L"FILE:");
    AddDriver(kDriver);
  }

  void TearDown() override { WaitForJobDeliveries(); }

  static void AddPort(const std::wstring& name) {
    const PORT_INFO_1W port{name};
    ASSERT_TRUE(AddPortExW(nullptr, 1, &port, L"Local Port")) << GetLastError();
  }

  static void AddDriver(const std::wstring& name, std::vector<std::wstring> dependentFiles = {}) {
    DRIVER_INFO_3W driver;
    driver.cVersion = 3;
    driver.pName = name;
    driver.pDependentFiles = std::move(dependentFiles);
    ASSERT_TRUE(AddPrinterDriverW(nullptr, driver)) << GetLastError();
  }

  // The record with which the console creates a virtual printer.
  static PRINTER_INFO_2W Record(const std::wstring& name, const std::wstring& port) {
    PRINTER_INFO_2W info;
    info.pPrinterName = name;
    info.pPortName = port;
    info.pDriverName = kDriver;
    info.pComment = L"Velloran - Virtual Printer";
    info.pPrintProcessor = L"WinPrint";
    info.Attributes = PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_RAW_ONLY;
    return info;
  }

  static void AddPrinter(const std::wstring& name, const std::wstring& port = L"FILE:") {
    const HANDLE printer = AddPrinterW(nullptr, Record(name, port));
    ASSERT_NE(printer, nullptr) << GetLastError();
    ClosePrinter(printer);
  }

  static HANDLE Open(const std::wstring& name, DWORD access = PRINTER_ACCESS_USE) {
    const PRINTER_DEFAULTSW defaults{L"", std::nullopt, access};
    HANDLE printer = nullptr;
    EXPECT_TRUE(OpenPrinterW(name, &printer, &defaults)) << GetLastError();
    return printer;
  }

  // Starts a document on the printer and writes the data; the caller ends it.
  static DWORD StartJob(HANDLE printer, const std::string& data, const std::wstring& document = L"doc.txt") {
    const DOC_INFO_1W info{document, L"", L"RAW"};
    const DWORD job = StartDocPrinterW(printer, 1, &info);
    EXPECT_NE(job, 0u) << GetLastError();
    EXPECT_TRUE(StartPagePrinter(printer));
    DWORD written = 0;
    EXPECT_TRUE(WritePrinter(printer, data.data(), static_cast<DWORD>(data.size()), &written));
    EXPECT_EQ(written, data.size());
    EXPECT_TRUE(EndPagePrinter(printer));
    return job;
  }

  // Prints the data as one document and waits until it has gone to the port.
  static DWORD Print(const std::wstring& printerName, const std::string& data) {
    const HANDLE printer = Open(printerName);
    const DWORD job = StartJob(printer, data);
    EXPECT_TRUE(EndDocPrinter(printer));
    ClosePrinter(printer);
    WaitForJobDeliveries();
    return job;
  }

  static std::vector<JOB_INFO_2W> Jobs(const std::wstring& printerName) {
    const HANDLE printer = Open(printerName);
    std::vector<JOB_INFO_2W> jobs;
    EXPECT_TRUE(EnumJobsW(printer, 0, 999, jobs));
    ClosePrinter(printer);
    return jobs;
  }

  TempMachine machine_;
};

}  // namespace platform
