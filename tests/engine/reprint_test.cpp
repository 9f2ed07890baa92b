// Reprinting a job's print file as a new job of another printer, and the printer's readiness.
#include "engine/delivery/reprint.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "delivery_fixture.h"
#include "platform/last_error.h"
#include "support/print_spooler.h"

namespace {

using namespace test_spooler;
using namespace platform;

class RePrintTest : public DeliveryTest {
 protected:
  RePrintTest() {
    AddPort(L"FILE:");
    AddDriver(kDriver);
    AddDriver(L"XPS Driver", {L"PipelineConfig.xml"});
    AddPrinter(L"Target", L"FILE:");
    job_->PutUserName(L"clerk");
    job_->PutTotalPages(5);
  }
  ~RePrintTest() override { WaitForJobDeliveries(); }

  std::wstring Run(RePrint& action) {
    try {
      action.Run(job_, false);
    } catch (const Exception& e) {
      return e.GetMessage();
    }
    WaitForJobDeliveries();
    return std::wstring();
  }

  static RePrint To(const std::wstring& printer, bool paused = false) {
    RePrint action;
    action.PrinterName = printer;
    action.SpoolPausedJob = paused;
    return action;
  }

  // The jobs of a printer that is paused, so that they stay to be looked at.
  std::vector<JOB_INFO_2W> HeldJobs(const std::wstring& printer, bool pausedJob) {
    const HANDLE admin = Open(printer, PRINTER_ALL_ACCESS);
    EXPECT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PAUSE));
    RePrint action = To(printer, pausedJob);
    EXPECT_EQ(Run(action), L"");
    auto jobs = Jobs(printer);
    ClosePrinter(admin);
    return jobs;
  }
};

TEST_F(RePrintTest, PrintFileArrivesUnchangedUnderThePrintingUserWithItsPages) {
  const auto jobs = HeldJobs(L"Target", false);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].pDocument, L"Report");
  EXPECT_EQ(jobs[0].pUserName, L"clerk");
  EXPECT_EQ(jobs[0].pDatatype, L"RAW");
  EXPECT_EQ(jobs[0].TotalPages, 5u);
  EXPECT_EQ(jobs[0].Size, std::string(kPrintData).size());
  EXPECT_EQ(job_->GetLastPrinter(), L"Target");
  EXPECT_EQ(LogLinesWith(L"Reprinting to Target"), 1u);

  const HANDLE admin = Open(L"Target", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_RESUME));
  ClosePrinter(admin);
  WaitForJobDeliveries();
  EXPECT_EQ(ReadFile("ports/FILE%3A/" + std::to_string(jobs[0].JobId) + ".prn"), kPrintData);
}

TEST_F(RePrintTest, PageCountAndDataTypeFollowTheJobAndTheDriver) {
  AddPrinter(L"Xps", L"FILE:", L"XPS Driver");
  job_->PutTotalPages(0);
  const auto jobs = HeldJobs(L"Xps", false);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].TotalPages, 1u);
  EXPECT_EQ(jobs[0].pDatatype, L"XPS_PASS");
}

TEST_F(RePrintTest, PausedJobWaitsUntilResumed) {
  RePrint action = To(L"Target", true);
  ASSERT_EQ(Run(action), L"");
  const auto jobs = Jobs(L"Target");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Status, JOB_STATUS_PAUSED);
  EXPECT_FALSE(Exists("ports/FILE%3A/" + std::to_string(jobs[0].JobId) + ".prn"));

  const HANDLE admin = Open(L"Target", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(SetJobW(admin, jobs[0].JobId, 0, nullptr, JOB_CONTROL_RESUME));
  ClosePrinter(admin);
  WaitForJobDeliveries();
  EXPECT_EQ(ReadFile("ports/FILE%3A/" + std::to_string(jobs[0].JobId) + ".prn"), kPrintData);
}

// A reprint that fails once its job is started takes the job away again: nothing half printed.
TEST_F(RePrintTest, FailureLeavesNoJobBehind) {
  job_->PutPrintFilePath(WindowsPath("spool/missing.prn"));
  RePrint paused = To(L"Target", true);
  EXPECT_EQ(Run(paused), L"code:2 The system cannot find the file specified. (reprint.cpp - 84)");
  EXPECT_TRUE(Jobs(L"Target").empty());
  EXPECT_EQ(job_->GetLastPrinter(), L"");

  RePrint missing = To(L"Nowhere");
  EXPECT_EQ(Run(missing), L"code:1801 The printer name is invalid. (printers.cpp - 147)");
}

TEST_F(RePrintTest, AvailabilityFollowsThePrinterAndItsQueue) {
  struct Case {
    const char* name;
    DWORD status;
    bool available;
  };
  const Case cases[] = {
      {"ready", 0, true},
      {"busy and printing", PRINTER_STATUS_BUSY | PRINTER_STATUS_PRINTING, true},
      {"warming up, toner low, power save",
       PRINTER_STATUS_WARMING_UP | PRINTER_STATUS_TONER_LOW | PRINTER_STATUS_POWER_SAVE, true},
      {"offline", PRINTER_STATUS_OFFLINE, false},
      {"paper out", PRINTER_STATUS_PAPER_OUT, false},
      {"error", PRINTER_STATUS_ERROR, false},
      {"paper jam", PRINTER_STATUS_PAPER_JAM, false},
      {"door open", PRINTER_STATUS_DOOR_OPEN, false},
      {"user intervention", PRINTER_STATUS_USER_INTERVENTION, false},
  };
  const RePrint action = To(L"Target");
  const HANDLE admin = Open(L"Target", PRINTER_ALL_ACCESS);
  for (const Case& c : cases) {
    PRINTER_INFO_2W reported;
    reported.Status = c.status;
    ASSERT_TRUE(SetPrinterW(admin, 0, &reported, PRINTER_CONTROL_SET_STATUS));
    EXPECT_EQ(action.IsAvailable(), c.available) << c.name;
  }
  PRINTER_INFO_2W ready;
  ASSERT_TRUE(SetPrinterW(admin, 0, &ready, PRINTER_CONTROL_SET_STATUS));
  ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PAUSE));
  EXPECT_FALSE(action.IsAvailable()) << "paused";
  ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_RESUME));
  EXPECT_TRUE(action.IsAvailable());
  ClosePrinter(admin);

  // A job in error in the queue stops the printer; a printer that cannot be opened is never available.
  const std::wstring unserved = L"\\\\.\\pipe\\com.velloran.port\\Nobody";
  AddPort(unserved);
  AddPrinter(L"Stuck", unserved);
  Print(L"Stuck", "data");
  EXPECT_FALSE(To(L"Stuck").IsAvailable());
  EXPECT_FALSE(To(L"Nowhere").IsAvailable());
}

}  // namespace
