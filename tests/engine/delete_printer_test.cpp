// Deleting a printer: the purge, the wait for its jobs, and what a failure leaves.
#include "base/exception.h"
#include "engine/printing/printers.h"
#include "engine/printing/smartprinterhandle.h"
#include "printing_fixture.h"

namespace {

const std::wstring kPort = PipePortName(L"V");

class DeletePrinterTest : public PrintingTest {
 protected:
  DeletePrinterTest() {
    AddPort(L"FILE:");
    AddPort(kPort);
    AddPrinter(L"V", kPort);
  }

  // A job that the port's reader has taken in full but not yet let go.
  void PrintHeldJob(HoldingReader& reader) {
    const platform::HANDLE printer = Open(L"V");
    StartJob(printer, "data");
    EXPECT_TRUE(platform::EndDocPrinter(printer));
    platform::ClosePrinter(printer);
    reader.WaitUntilRead();
  }
};

TEST_F(DeletePrinterTest, PrinterWithoutJobsGoesAtOnce) {
  SmartPrinterHandle printer(L"V", platform::PRINTER_ALL_ACCESS);
  printer.DeletePrinter();
  EXPECT_EQ(printer.Get(), nullptr);
  EXPECT_TRUE(sleeps_.empty());
  EXPECT_TRUE(GetPrinters(false).empty());
}

TEST_F(DeletePrinterTest, QueuedJobsArePurged) {
  const platform::HANDLE user = Open(L"V");
  const platform::DWORD job = StartJob(user, "data");
  ASSERT_TRUE(platform::SetJobW(user, job, 0, nullptr, platform::JOB_CONTROL_PAUSE));
  ASSERT_TRUE(platform::EndDocPrinter(user));
  platform::ClosePrinter(user);

  SmartPrinterHandle printer(L"V", platform::PRINTER_ALL_ACCESS);
  printer.DeletePrinter();
  EXPECT_TRUE(sleeps_.empty());
  EXPECT_TRUE(GetPrinters(false).empty());
}

TEST_F(DeletePrinterTest, JobThatIsPrintingIsWaitedFor) {
  HoldingReader reader(kPort);
  PrintHeldJob(reader);
  onSleep_ = [&](std::size_t pause) {
    if (pause == 5) {
      reader.Release();
      platform::WaitForJobDeliveries();
    }
  };
  SmartPrinterHandle printer(L"V", platform::PRINTER_ALL_ACCESS);
  printer.DeletePrinter();
  EXPECT_EQ(sleeps_, std::vector<platform::DWORD>(5, 1000));
  EXPECT_TRUE(GetPrinters(false).empty());
}

TEST_F(DeletePrinterTest, JobThatKeepsPrintingStopsTheDeleteAfterThirtySeconds) {
  HoldingReader reader(kPort);
  PrintHeldJob(reader);
  SmartPrinterHandle printer(L"V", platform::PRINTER_ALL_ACCESS);
  try {
    printer.DeletePrinter();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"Cannot delete printer while printing in progress. (printers.cpp-236)");
  }
  EXPECT_EQ(sleeps_, std::vector<platform::DWORD>(30, 1000));
  EXPECT_EQ(printer.GetPortName(), kPort);
  const auto jobs = Jobs(L"V");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].Status & platform::JOB_STATUS_DELETING, 0u);  // purged, leaving once delivered
}

// The printer is parked on "FILE:" before the delete; when the delete fails it goes back to
// its own port, so it stays one of the virtual printers.
TEST_F(DeletePrinterTest, FailedDeleteLeavesThePrinterOnItsPort) {
  SmartPrinterHandle printer(L"V", platform::PRINTER_ACCESS_ADMINISTER | platform::PRINTER_ACCESS_USE);
  try {
    printer.DeletePrinter();
    ADD_FAILURE() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"code:5 Access is denied. (printers.cpp - 252)");
  }
  EXPECT_NE(printer.Get(), nullptr);
  EXPECT_EQ(printer.GetPortName(), kPort);
  EXPECT_EQ(GetPrinters(true), std::vector<std::wstring>{L"V"});
}

}  // namespace
