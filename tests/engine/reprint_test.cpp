// Reprinting a job's print file as a new job of another printer, and the printer's readiness.
#include "engine/delivery/reprint.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "delivery_fixture.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/failover.h"
#include "engine/actions/loadbalancing.h"
#include "platform/last_error.h"
#include "support/print_spooler.h"

namespace {

using namespace test_spooler;
using namespace platform;

// Each test reprints the fixture's job, owned by "clerk" with 5 pages, to "Target" on FILE:. The
// "XPS Driver" lists PipelineConfig.xml among its files.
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

  // Runs the action as a non-last action and returns the exception message. On success it waits
  // for delivery and returns empty text.
  std::wstring Run(RePrint& action) {
    try {
      action.Run(job_, false);
    } catch (const Exception& e) {
      return e.GetMessage();
    }
    WaitForJobDeliveries();
    return std::wstring();
  }

  // Builds a RePrint to the given printer. Setting paused asks for the new job to be spooled
  // paused.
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

// The new job keeps the document name, the job's user and its page count, uses the RAW data type
// and has the print file's exact size. Target becomes the last printer and one log line is
// written.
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
  // The FILE: port stores each job as "<job id>.prn", holding the original bytes once the printer
  // resumes.
  EXPECT_EQ(ReadFile("ports/FILE%3A/" + std::to_string(jobs[0].JobId) + ".prn"), kPrintData);
}

// A page count of 0 is sent as 1, and a driver that lists PipelineConfig.xml gets XPS_PASS.
TEST_F(RePrintTest, PageCountAndDataTypeFollowTheJobAndTheDriver) {
  AddPrinter(L"Xps", L"FILE:", L"XPS Driver");
  job_->PutTotalPages(0);
  const auto jobs = HeldJobs(L"Xps", false);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].TotalPages, 1u);
  EXPECT_EQ(jobs[0].pDatatype, L"XPS_PASS");
}

// SpoolPausedJob pauses the job itself while the printer keeps running, so nothing reaches the
// port until the job is resumed.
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
  // This print file does not exist, so reading it fails after the job has been started.
  job_->PutPrintFilePath(WindowsPath("spool/missing.prn"));
  RePrint paused = To(L"Target", true);
  // The message comes from the failed file read. No job remains in the queue and the last printer
  // is left unset.
  EXPECT_EQ(Run(paused), L"code:2 The system cannot find the file specified. (reprint.cpp - 84)");
  EXPECT_TRUE(Jobs(L"Target").empty());
  EXPECT_EQ(job_->GetLastPrinter(), L"");

  // A printer that was never added fails with the spooler's invalid-name error.
  RePrint missing = To(L"Nowhere");
  EXPECT_EQ(Run(missing), L"code:1801 The printer name is invalid. (printers.cpp - 147)");
}

// A job is never printed again to a printer it has passed through, itself included, whatever
// case or local server prefix the action writes; a printer it has not passed through gets the
// new job, whose record carries the way the job came.
TEST_F(RePrintTest, APrinterTheJobPassedThroughIsRefusedAndTheNewJobCarriesTheWay) {
  // Each case gives the job's printer, the route it came by, the destination written in the action
  // and a piece of the expected refusal, which is empty when the reprint must go through.
  struct Case {
    const char* what;
    std::wstring printer;
    std::vector<std::wstring> route;
    std::wstring destination;
    std::wstring refusal;
  };
  const std::wstring local = L"\\\\localhost\\Target";
  const std::vector<Case> cases = {
      {"its own printer",
       L"Target",
       {},
       L"Target",
       L"The job is not reprinted to \"Target\": it has passed through that printer already, on its way "
       L"\"Target\". (reprint.cpp-140)"},
      {"its own printer in other letters", L"Target", {}, L"TARGET", L"\"Target\""},
      {"its own printer by the local server", L"Target", {}, local, L"\"Target\""},
      {"a printer it came from",
       L"Back",
       {L"Front", L"Target"},
       L"Target",
       L"The job is not reprinted to \"Target\": it has passed through that printer already, on its way "
       L"\"Front\" -> \"Target\" -> \"Back\". (reprint.cpp-140)"},
      {"a printer it has not passed through", L"Back", {L"Front"}, L"Target", L""},
      {"a printer printed to directly", L"Front", {}, L"Target", L""},
  };
  // Target is paused in each case, so an accepted job can be inspected and then cancelled, which
  // leaves the queue empty for the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HANDLE admin = Open(L"Target", PRINTER_ALL_ACCESS);
    ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PAUSE));
    job_->PutPrinterName(c.printer);
    job_->PutRoute(c.route);
    // The last printer is cleared so that each refusal can be shown not to set it.
    job_->PutLastPrinter(L"");
    RePrint action = To(c.destination);
    const std::wstring message = Run(action);
    const auto jobs = Jobs(L"Target");
    if (c.refusal.empty()) {
      EXPECT_EQ(message, L"");
      ASSERT_EQ(jobs.size(), 1u);
      // The new job's route is the earlier route followed by the job's own printer: {Front} and
      // Back give {Front, Back}.
      std::vector<std::wstring> way = c.route;
      way.push_back(c.printer);
      EXPECT_EQ(jobs[0].route, way);
      ASSERT_TRUE(SetJobW(admin, jobs[0].JobId, 0, nullptr, JOB_CONTROL_CANCEL));
    } else {
      // The short refusal cases check only a piece of the message; on failure the whole message is
      // shown as UTF-8.
      EXPECT_NE(message.find(c.refusal), std::wstring::npos) << platform::WideToUtf8(message);
      EXPECT_TRUE(jobs.empty());
      EXPECT_EQ(job_->GetLastPrinter(), L"");
    }
    ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_RESUME));
    ClosePrinter(admin);
  }
}

// A Load Balancing whose choice is a printer the job has passed through fails the job with the
// reason; a Failover tries its next printer, as after any failed try, and the job goes there.
TEST_F(RePrintTest, AGroupsChoiceOfAPrinterTheJobPassedThroughFailsAsAnyFailedChild) {
  // Spare is the Failover's second choice. The job sits at Back after coming from Target, so
  // Target is refused.
  AddPrinter(L"Spare", L"FILE:");
  job_->PutPrinterName(L"Back");
  job_->PutRoute({L"Target"});
  const auto reprintTo = [](const std::wstring& printer) {
    auto action = std::make_shared<RePrint>();
    action->PrinterName = printer;
    return action;
  };
  // The route in the message lists the earlier printers first and the current printer last.
  const std::wstring refusal =
      L"The job is not reprinted to \"Target\": it has passed through that printer already, on its way \"Target\" -> "
      L"\"Back\". (reprint.cpp-140)";

  // With Target as the only choice, the refusal fails the job and becomes its exception
  // description, and nothing is queued to Target.
  auto balanced = std::make_shared<LoadBalancing>();
  balanced->actions.Add(reprintTo(L"Target"));
  ActionList balancedList;
  balancedList.actions.Add(balanced);
  // The failure shows on the job's flags rather than as an exception out of Run.
  balancedList.Run(job_, false);
  EXPECT_TRUE(job_->GetFailed());
  EXPECT_EQ(job_->GetExceptionDescription(), refusal);
  EXPECT_TRUE(Jobs(L"Target").empty());

  // The failed flag is cleared so that the Failover run starts clean.
  job_->PutFailed(false);
  // The Failover treats the refusal like any failed try: it logs the refusal once with its own
  // prefix and moves on to Spare, which becomes the last printer.
  auto failover = std::make_shared<FailOver>();
  failover->actions.Add(reprintTo(L"Target"));
  failover->actions.Add(reprintTo(L"Spare"));
  ActionList failoverList;
  failoverList.actions.Add(failover);
  failoverList.Run(job_, false);
  EXPECT_FALSE(job_->GetFailed());
  EXPECT_EQ(job_->GetLastPrinter(), L"Spare");
  EXPECT_EQ(LogLinesWith(L"Failover action: " + refusal), 1u);
  EXPECT_TRUE(Jobs(L"Target").empty());
}

// Activity and mild warnings, such as busy, printing, warming up, toner low or power save, keep
// the printer available. Offline, paper out, error, jam, door open, user intervention or a paused
// printer each make it unavailable.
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
    // The status that the printer reports is set through the admin handle before each check.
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
  // "Nowhere" was never added, so it cannot be opened and is never available.
  EXPECT_FALSE(To(L"Nowhere").IsAvailable());
}

}  // namespace
