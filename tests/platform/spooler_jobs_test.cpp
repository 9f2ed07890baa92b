// The spooler's jobs and documents: records, controls and errors.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/codepage.h"
#include "platform/services/process.h"
#include "platform/spooler/names.h"
#include "platform/store.h"
#include "platform/unique_fd.h"
#include "spooler_fixture.h"
#include "support/child_process.h"

namespace platform {
namespace {

class SpoolerJobTest : public SpoolerTest {
 protected:
  void SetUp() override {
    SpoolerTest::SetUp();
    AddPrinter(L"Queue");
    printer_ = Open(L"Queue", PRINTER_ALL_ACCESS);
  }
  void TearDown() override {
    ClosePrinter(printer_);
    SpoolerTest::TearDown();
  }

  JOB_INFO_2W Job(DWORD id) {
    JOB_INFO_2W job;
    EXPECT_TRUE(GetJobW(printer_, id, job)) << GetLastError();
    return job;
  }

  HANDLE printer_ = nullptr;
};

TEST_F(SpoolerJobTest, JobRecordsTheSubmitterAndTheSettingsAskedFor) {
  DEVMODEW settings;
  settings.dmFields = DM_ORIENTATION | DM_COPIES | DM_DUPLEX | DM_COLOR;
  settings.dmOrientation = DMORIENT_LANDSCAPE;
  settings.dmCopies = 2;
  settings.dmDuplex = DMDUP_VERTICAL;
  settings.dmColor = DMCOLOR_MONOCHROME;
  const PRINTER_DEFAULTSW defaults{L"RAW", settings, PRINTER_ACCESS_USE};
  HANDLE user = nullptr;
  ASSERT_TRUE(OpenPrinterW(L"Queue", &user, &defaults));
  const DWORD id = StartJob(user, "abc", L"Report.pdf");

  const JOB_INFO_2W job = Job(id);
  EXPECT_EQ(job.JobId, id);
  EXPECT_EQ(job.pPrinterName, L"Queue");
  EXPECT_EQ(job.pDocument, L"Report.pdf");
  EXPECT_EQ(job.pUserName, spooler::CallingUserName());
  EXPECT_EQ(job.pNotifyName, job.pUserName);
  EXPECT_EQ(job.pMachineName.rfind(L"\\\\", 0), 0u);
  EXPECT_EQ(job.pDatatype, L"RAW");
  EXPECT_EQ(job.pPrintProcessor, L"WinPrint");
  EXPECT_EQ(job.pDriverName, kDriver);
  EXPECT_EQ(job.Status, JOB_STATUS_SPOOLING);
  EXPECT_EQ(job.Priority, DEF_PRIORITY);
  EXPECT_EQ(job.Position, 1u);
  EXPECT_GE(job.Submitted.wYear, 2024);
  ASSERT_TRUE(job.pDevMode.has_value());
  EXPECT_EQ(job.pDevMode->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(job.pDevMode->dmCopies, 2);
  EXPECT_EQ(job.pDevMode->dmDuplex, DMDUP_VERTICAL);
  EXPECT_EQ(job.pDevMode->dmColor, DMCOLOR_MONOCHROME);

  // Held at its end, the job shows its pages and size.
  ASSERT_TRUE(SetJobW(user, id, 0, nullptr, JOB_CONTROL_PAUSE));
  EXPECT_TRUE(StartPagePrinter(user));
  EXPECT_TRUE(EndPagePrinter(user));
  ASSERT_TRUE(EndDocPrinter(user));
  const JOB_INFO_2W ended = Job(id);
  EXPECT_EQ(ended.Status, JOB_STATUS_PAUSED);
  EXPECT_EQ(ended.TotalPages, 2u);
  EXPECT_EQ(ended.Size, 3u);
  ClosePrinter(user);
}

TEST_F(SpoolerJobTest, JobWithoutSettingsTakesThePrintersDefaults) {
  const DWORD id = StartJob(printer_, "x");
  const JOB_INFO_2W job = Job(id);
  ASSERT_TRUE(job.pDevMode.has_value());
  EXPECT_EQ(job.pDevMode->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(job.pDevMode->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_TRUE(SetJobW(printer_, id, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_TRUE(EndDocPrinter(printer_));
}

TEST_F(SpoolerJobTest, SetJobWritesTheRecordAndRefusesBadValues) {
  const DWORD id = StartJob(printer_, "x");
  JOB_INFO_2W job = Job(id);
  job.pDocument = L"Renamed";
  job.Priority = 42;
  job.pStatus = L"Waiting for paper";
  ASSERT_TRUE(SetJobW(printer_, id, 2, &job, 0));
  const JOB_INFO_2W changed = Job(id);
  EXPECT_EQ(changed.pDocument, L"Renamed");
  EXPECT_EQ(changed.Priority, 42u);
  EXPECT_EQ(changed.pStatus, L"Waiting for paper");

  // Who printed it, and from where, only an administering handle restates.
  job.pMachineName = L"\\\\FRONTDESK";
  const HANDLE user = Open(L"Queue");
  EXPECT_FALSE(SetJobW(user, id, 2, &job, 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ClosePrinter(user);
  job.pUserName = L"clerk";
  ASSERT_TRUE(SetJobW(printer_, id, 2, &job, 0));
  EXPECT_EQ(Job(id).pUserName, L"clerk");
  EXPECT_EQ(Job(id).pMachineName, L"\\\\FRONTDESK");

  job.Priority = 0;
  EXPECT_FALSE(SetJobW(printer_, id, 2, &job, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetJobW(printer_, id + 100, 0, nullptr, JOB_CONTROL_PAUSE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetJobW(printer_, id, 3, &job, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  EXPECT_FALSE(SetJobW(printer_, id, 0, nullptr, 77));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  ASSERT_TRUE(SetJobW(printer_, id, 0, nullptr, JOB_CONTROL_CANCEL));
  JOB_INFO_1W gone;
  EXPECT_FALSE(GetJobW(printer_, id, gone));
  EXPECT_TRUE(EndDocPrinter(printer_));
}

TEST_F(SpoolerJobTest, EnumerationPagesThroughTheQueue) {
  std::vector<DWORD> ids;
  for (int i = 0; i < 3; ++i) {
    ids.push_back(StartJob(printer_, "x"));
    ASSERT_TRUE(SetJobW(printer_, ids.back(), 0, nullptr, JOB_CONTROL_PAUSE));
    ASSERT_TRUE(EndDocPrinter(printer_));
  }
  std::vector<JOB_INFO_1W> jobs;
  ASSERT_TRUE(EnumJobsW(printer_, 1, 5, jobs));
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].JobId, ids[1]);
  EXPECT_EQ(jobs[0].Position, 2u);
  EXPECT_EQ(jobs[1].JobId, ids[2]);
  ASSERT_TRUE(EnumJobsW(printer_, 0, 0, jobs));
  EXPECT_TRUE(jobs.empty());
}

TEST_F(SpoolerJobTest, DocumentCallsNeedAStartedDocumentOfAKnownType) {
  DWORD written = 0;
  EXPECT_FALSE(WritePrinter(printer_, "x", 1, &written));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  EXPECT_FALSE(EndDocPrinter(printer_));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);

  const DOC_INFO_1W emf{L"d", L"", L"EMF"};
  EXPECT_EQ(StartDocPrinterW(printer_, 1, &emf), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATATYPE);
  const DOC_INFO_1W toFile{L"d", L"C:\\out.prn", L"RAW"};
  EXPECT_EQ(StartDocPrinterW(printer_, 1, &toFile), 0u);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_TRUE(Jobs(L"Queue").empty());

  const DOC_INFO_1W xps{L"d", L"", L"XPS_PASS"};
  const DWORD id = StartDocPrinterW(printer_, 1, &xps);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(StartDocPrinterW(printer_, 1, &xps), 0u);  // one document at a time
  EXPECT_EQ(Job(id).pDatatype, L"XPS_PASS");
  EXPECT_TRUE(SetJobW(printer_, id, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_TRUE(EndDocPrinter(printer_));
}

// A job whose data was not all kept is dropped rather than printed in part.
TEST_F(SpoolerJobTest, JobWithLostDataIsNotPrinted) {
  const DWORD id = StartJob(printer_, "start");
  DWORD written = 0;
  const void* unreadable = reinterpret_cast<const void*>(1);  // the system refuses to copy from it
  EXPECT_FALSE(WritePrinter(printer_, unreadable, 100, &written));
  const DWORD writeError = GetLastError();
  EXPECT_NE(writeError, ERROR_SUCCESS);
  EXPECT_EQ(written, 0u);
  EXPECT_FALSE(EndDocPrinter(printer_));
  EXPECT_EQ(GetLastError(), writeError);
  WaitForJobDeliveries();
  JOB_INFO_1W gone;
  EXPECT_FALSE(GetJobW(printer_, id, gone));
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("ports/FILE%3A/" + std::to_string(id) + ".prn")));
}

// A print killed while it spooled would leave its job spooling for ever, and its printer
// could never be deleted; the job goes with its data once its process has ended.
TEST_F(SpoolerJobTest, JobOfAProcessThatEndedWhileSpoolingIsCancelled) {
  DWORD id = 0;
  const pid_t child = ForkChild([&] {
    const HANDLE printer = Open(L"Queue");
    id = StartJob(printer, "never ended");
    return id != 0 && std::filesystem::exists(machine_.Path("spool/" + std::to_string(id) + ".spl")) ? 0 : 1;
  });
  ASSERT_EQ(WaitChild(child), 0);
  EXPECT_TRUE(Jobs(L"Queue").empty());
  EXPECT_TRUE(std::filesystem::is_empty(machine_.Path("spool")));
  EXPECT_TRUE(DeletePrinter(printer_)) << GetLastError();
}

// A document printed again names the printers its data came through; its job keeps that route
// for as long as it is queued. A route must name printers: each piece a printer's name.
TEST_F(SpoolerJobTest, ADocumentsRouteStaysWithItsJob) {
  ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_PAUSE));
  const std::vector<std::wstring> route = {L"Front desk", L"Back office"};
  DOC_INFO_1W document{L"Again", L"", L"RAW", route};
  const DWORD id = StartDocPrinterW(printer_, 1, &document);
  ASSERT_NE(id, 0u) << GetLastError();
  ASSERT_TRUE(EndDocPrinter(printer_));
  EXPECT_EQ(Job(id).route, route);
  std::vector<JOB_INFO_2W> queued;
  ASSERT_TRUE(EnumJobsW(printer_, 0, 10, queued));
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].route, route);
  EXPECT_TRUE(Job(Print(L"Queue", "printed directly")).route.empty());

  for (const wchar_t* bad : {L"", L"Front,Back", L"Front\\Back", L"Tab\there"}) {
    document.route = {L"Front desk", bad};
    EXPECT_EQ(StartDocPrinterW(printer_, 1, &document), 0u) << WideToUtf8(bad);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(Jobs(L"Queue").size(), 2u);
  ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_RESUME));
  WaitForJobDeliveries();
}

// A process killed between a job's removal and its file's leaves a spool file that no job names:
// the service's start removes it, and so does the next removal of the jobs of ended processes,
// while a job's own file and one that a process still writes (it holds the file's lock) stay.
TEST_F(SpoolerJobTest, SpoolFilesThatNoJobNamesAreRemovedUnlessAProcessWritesThem) {
  const auto spoolFile = [&](DWORD id) { return machine_.Path("spool/" + std::to_string(id) + ".spl"); };
  const auto leaveOrphan = [&](DWORD id) { std::ofstream(spoolFile(id)) << "left by a killed process"; };
  ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_PAUSE));
  const DWORD held = StartJob(printer_, "held");
  ASSERT_TRUE(EndDocPrinter(printer_));
  // The child forked below uses the store: no thread of ours may be inside SQLite then.
  WaitForJobDeliveries();
  leaveOrphan(900001);
  leaveOrphan(900002);
  UniqueFd written(open(spoolFile(900002).c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(flock(written.Get(), LOCK_SH), 0);

  RemoveOrphanSpoolFiles();
  EXPECT_FALSE(std::filesystem::exists(spoolFile(900001)));
  EXPECT_TRUE(std::filesystem::exists(spoolFile(held)));
  EXPECT_TRUE(std::filesystem::exists(spoolFile(900002)));

  written.Reset();
  const pid_t killed = ForkChild([&] { return StartJob(Open(L"Queue"), "never ended") != 0 ? 0 : 1; });
  ASSERT_EQ(WaitChild(killed), 0);
  EXPECT_EQ(Jobs(L"Queue").size(), 1u);  // the ended process's job goes, and the sweep with it
  EXPECT_FALSE(std::filesystem::exists(spoolFile(900002)));
  EXPECT_TRUE(std::filesystem::exists(spoolFile(held)));
}

// A store made by an older build has a job table without the columns added since: the spooler
// adds them when a process first uses it, and prints as before.
TEST_F(SpoolerJobTest, AStoreOfAnOlderBuildGetsTheJobColumnsItLacks) {
  Store::ForMachine()->Write([](sqlite3* db) {
    Statement(db, "ALTER TABLE spool_jobs DROP COLUMN deliverer_start").Run();
    Statement(db, "ALTER TABLE spool_jobs DROP COLUMN deliverer").Run();
    Statement(db, "ALTER TABLE spool_jobs DROP COLUMN route").Run();
    Statement(db, "DELETE FROM schema_stamps").Run();  // an older build stamped no schema of this one
  });
  Store::ForMachine()->Close();  // as a new process of the machine opens it
  const DWORD id = Print(L"Queue", "after the upgrade");
  ASSERT_NE(id, 0u) << GetLastError();
  WaitForJobDeliveries();
  EXPECT_TRUE(std::filesystem::exists(machine_.Path("ports/FILE%3A/" + std::to_string(id) + ".prn")));

  ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_PAUSE));
  const DOC_INFO_1W again{L"Again", L"", L"RAW", {L"Front desk"}};
  const DWORD reprinted = StartDocPrinterW(printer_, 1, &again);
  ASSERT_NE(reprinted, 0u) << GetLastError();
  ASSERT_TRUE(EndDocPrinter(printer_));
  EXPECT_EQ(Job(reprinted).route, std::vector<std::wstring>{L"Front desk"});
  ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_RESUME));
  WaitForJobDeliveries();
}

// A printer's jobs are counted as they come and go; a store made by an older build, which only
// counted them when asked, gets the count of the jobs it holds when a process first uses it.
TEST_F(SpoolerJobTest, APrintersJobCountFollowsItsQueueAlsoInAStoreOfAnOlderBuild) {
  const auto jobCount = [&] {
    PRINTER_INFO_2W info;
    EXPECT_TRUE(GetPrinterW(printer_, info)) << GetLastError();
    return info.cJobs;
  };
  ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_PAUSE));
  ASSERT_NE(Print(L"Queue", "first"), 0u);
  ASSERT_NE(Print(L"Queue", "second"), 0u);
  Store::ForMachine()->Write([](sqlite3* db) {
    Statement(db, "DROP TRIGGER spool_jobs_counted").Run();
    Statement(db, "DROP TRIGGER spool_jobs_uncounted").Run();
    Statement(db, "ALTER TABLE spool_printers DROP COLUMN job_count").Run();
    Statement(db, "DELETE FROM schema_stamps").Run();  // an older build stamped no schema of this one
  });
  Store::ForMachine()->Close();  // as a new process of the machine opens it
  EXPECT_EQ(jobCount(), 2u);
  const DWORD third = Print(L"Queue", "third");
  ASSERT_NE(third, 0u);
  EXPECT_EQ(jobCount(), 3u);
  ASSERT_TRUE(SetJobW(printer_, third, 0, nullptr, JOB_CONTROL_DELETE)) << GetLastError();
  EXPECT_EQ(jobCount(), 2u);
  ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_RESUME));
  WaitForJobDeliveries();
  EXPECT_EQ(jobCount(), 0u);
}

// A job names the process that is to hand it to its port by its pid and start time: neither a
// process that has ended but is not reaped yet nor a later one that got its pid passes for it.
// A job that process left spooling is cancelled; one it left waiting for its port waits on
// while its printer is paused (the printer's resumption sends it), and else reads as failed,
// so that it is sent again.
TEST_F(SpoolerJobTest, AJobOutlivesItsProcessWhateverNowHasThatPid) {
  for (const bool reaped : {false, true}) {
    SCOPED_TRACE(reaped ? "its pid taken by another process" : "its process not reaped yet");
    ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_PAUSE));
    const pid_t child = ForkChild([&] {
      const HANDLE printer = Open(L"Queue");
      const DWORD spooling = StartJob(printer, "never ended");
      const DWORD waiting = Print(L"Queue", "held by the paused printer");
      return spooling != 0 && waiting != 0 ? 0 : 1;
    });
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, child, &ended, WEXITED | WNOWAIT), 0);
    ASSERT_EQ(ended.si_status, 0);
    if (reaped) {
      ASSERT_EQ(WaitChild(child), 0);
      // The first process of the system runs, and started long before the child.
      Store::ForMachine()->Write([](sqlite3* db) { Statement(db, "UPDATE spool_jobs SET deliverer = 1").Run(); });
    }
    auto jobs = Jobs(L"Queue");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pDocument, L"doc.txt");
    EXPECT_EQ(jobs[0].Status, 0u);

    // As a resumption that ended before it sent the job leaves the printer.
    Store::ForMachine()->Write([](sqlite3* db) { Statement(db, "UPDATE spool_printers SET status = 0").Run(); });
    jobs = Jobs(L"Queue");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Status, JOB_STATUS_ERROR);
    EXPECT_EQ(jobs[0].pStatus, L"The job's delivery to its port was interrupted.");
    EXPECT_TRUE(SetJobW(printer_, jobs[0].JobId, 0, nullptr, JOB_CONTROL_RESTART));
    WaitForJobDeliveries();
    EXPECT_TRUE(Jobs(L"Queue").empty());
    EXPECT_TRUE(std::filesystem::exists(machine_.Path("ports/FILE%3A/" + std::to_string(jobs[0].JobId) + ".prn")));
    if (!reaped) WaitChild(child);
  }
}

// A port's server takes from the client that connected the printing job that client hands over,
// and only while the process recorded for it still runs: a later process with its pid does not
// pass for it. While the queue holds no printing job, a job may still come.
TEST_F(SpoolerJobTest, APortsServerFindsThePrintingJobOfItsClient) {
  ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_PAUSE));
  const DWORD first = Print(L"Queue", "waits");
  const DWORD second = Print(L"Queue", "waits too");
  const auto find = [&](DWORD process, bool& mayCome) {
    std::optional<JOB_INFO_2W> found;
    EXPECT_TRUE(FindJobDeliveredBy(printer_, process, found, mayCome)) << GetLastError();
    return found ? found->JobId : 0;
  };
  bool mayCome = false;
  EXPECT_EQ(find(0, mayCome), 0u);
  EXPECT_TRUE(mayCome);

  // The second job printing, handed over by the system's first process.
  ProcessIdentity init;
  ASSERT_TRUE(IdentifyProcess(1, init));
  const auto deliverBy = [&](std::uint64_t startTime) {
    Store::ForMachine()->Write([&](sqlite3* db) {
      Statement(db, "UPDATE spool_jobs SET status = 16, deliverer = 1, deliverer_start = ?1 WHERE id = ?2")
          .Bind(1, static_cast<std::int64_t>(startTime))
          .Bind(2, static_cast<std::int64_t>(second))
          .Run();
    });
  };
  deliverBy(init.startTime);
  const struct {
    const char* what;
    DWORD process;
    DWORD found;
  } cases[] = {
      {"its sender", 1, second}, {"any client", 0, second}, {"another client", static_cast<DWORD>(getpid()), 0}};
  for (const auto& search : cases) {
    SCOPED_TRACE(search.what);
    mayCome = true;
    EXPECT_EQ(find(search.process, mayCome), search.found);
    EXPECT_FALSE(mayCome);
  }
  EXPECT_EQ(Job(second).Position, 2u);

  deliverBy(init.startTime + 1);  // recorded by a process that has ended since
  EXPECT_EQ(find(1, mayCome), 0u);
  EXPECT_EQ(find(0, mayCome), 0u);
  EXPECT_EQ(Job(first).Status, 0u);
}

}  // namespace
}  // namespace platform
