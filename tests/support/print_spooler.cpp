/*
 * Wraps spooler calls for tests and reports failed calls as non-fatal test failures along with the
 * last error. Each helper therefore goes on and returns what it got, such as a null handle or job
 * 0. Print chains Open, StartJob, EndDocPrinter and ClosePrinter, then waits for the job to be
 * delivered.
 */
#include "support/print_spooler.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/last_error.h"

namespace test_spooler {

using namespace platform;

void AddPort(const std::wstring& name) {
  const PORT_INFO_1W port{name};
  EXPECT_TRUE(AddPortExW(nullptr, 1, &port, L"Local Port")) << "port " << WideToUtf8(name) << ": " << GetLastError();
}

void AddDriver(const std::wstring& name, std::vector<std::wstring> dependentFiles) {
  DRIVER_INFO_3W driver;
  driver.cVersion = 3;
  driver.pName = name;
  driver.pDependentFiles = std::move(dependentFiles);
  EXPECT_TRUE(AddPrinterDriverW(nullptr, driver)) << GetLastError();
}

PRINTER_INFO_2W PrinterRecord(const std::wstring& name, const std::wstring& port, const std::wstring& driver) {
  PRINTER_INFO_2W info;
  info.pPrinterName = name;
  info.pPortName = port;
  info.pDriverName = driver;
  info.pComment = L"Velloran - Virtual Printer";
  info.pPrintProcessor = L"WinPrint";
  info.Attributes = PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_RAW_ONLY;
  return info;
}

void AddPrinter(const std::wstring& name, const std::wstring& port, const std::wstring& driver) {
  const HANDLE printer = AddPrinterW(nullptr, PrinterRecord(name, port, driver));
  EXPECT_NE(printer, nullptr) << GetLastError();
  ClosePrinter(printer);
}

HANDLE Open(const std::wstring& name, DWORD access) {
  // Asks for no datatype and no device mode; only the access right is given.
  const PRINTER_DEFAULTSW defaults{L"", std::nullopt, access};
  HANDLE printer = nullptr;
  EXPECT_TRUE(OpenPrinterW(name, &printer, &defaults)) << GetLastError();
  return printer;
}

DWORD StartJob(HANDLE printer, const std::string& data, const std::wstring& document) {
  // Uses the RAW data type, matching the raw-only printers that PrinterRecord describes.
  const DOC_INFO_1W info{document, L"", L"RAW"};
  const DWORD job = StartDocPrinterW(printer, 1, &info);
  EXPECT_NE(job, 0u) << GetLastError();
  EXPECT_TRUE(StartPagePrinter(printer));
  DWORD written = 0;
  EXPECT_TRUE(WritePrinter(printer, data.data(), static_cast<DWORD>(data.size()), &written));
  // A short write is reported as a failure too, not only a failed call.
  EXPECT_EQ(written, data.size());
  EXPECT_TRUE(EndPagePrinter(printer));
  return job;
}

DWORD Print(const std::wstring& printerName, const std::string& data) {
  const HANDLE printer = Open(printerName);
  const DWORD job = StartJob(printer, data);
  EXPECT_TRUE(EndDocPrinter(printer));
  ClosePrinter(printer);
  WaitForJobDeliveries();
  return job;
}

std::vector<JOB_INFO_2W> Jobs(const std::wstring& printerName) {
  const HANDLE printer = Open(printerName);
  std::vector<JOB_INFO_2W> jobs;
  // Asks for jobs starting at position 0, up to 999 of them; a longer queue is cut short.
  EXPECT_TRUE(EnumJobsW(printer, 0, 999, jobs));
  ClosePrinter(printer);
  return jobs;
}

}  // namespace test_spooler
