// Job intake in this process: ports started on a machine of the test's own, jobs printed
// through its spooler to their pipes, and the actions' runs recorded with the job they saw.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/exception.h"
#include "base/log.h"
#include "base/registry.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/failover.h"
#include "engine/config/ports.h"
#include "engine/ports/left_spool_files.h"
#include "engine/sxp/tag.h"
#include "engine_fixture.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "platform/pipes/pipe_client.h"
#include "platform/services/process.h"
#include "platform/store.h"
#include "support/print_spooler.h"
#include "support/whole_file.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;
using namespace test_spooler;

const Tag kRecorderTag("TestRecorder");

struct RunSeen {
  std::string name;
  bool lastAction = false;
  IJob job;
  std::string data;  // the spool file's content during the run
};

// What the recorders of one test saw, shared with the listener threads that run them.
class Runs {
 public:
  void Add(RunSeen run) {
    std::lock_guard guard(lock_);
    runs_.push_back(std::move(run));
    changed_.notify_all();
  }
  std::vector<RunSeen> All() {
    std::lock_guard guard(lock_);
    return runs_;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& run : All()) names.push_back(run.name + (run.lastAction ? "*" : ""));
    return names;
  }
  bool WaitForCount(std::size_t count) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, 20s, [&] { return runs_.size() >= count; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<RunSeen> runs_;
};

std::string ReadWindowsFile(const std::wstring& windowsPath) {
  std::string path;
  if (!MapPath(windowsPath, path)) return {};
  return ReadWholeFile(path);
}

// An action that records every run with a copy of the job. It can fail, wait at a gate, and
// ask once for a time-out whose work fails.
class Recorder : public IActionObject, public ITimeoutAction {
 public:
  Recorder(Runs& runs, std::string name) : runs_(runs), name_(std::move(name)) {}

  void Run(JobPtr& job, bool lastAction) override {
    runs_.Add({name_, lastAction, *job, ReadWindowsFile(job->GetPrintFilePath())});
    if (meanwhile) meanwhile(job->GetPrintFilePath());
    if (gate.valid()) gate.wait();
    if (failures > 0) {
      --failures;
      throw Exception(L"recorder failed", 7, L"recorder.cpp");
    }
  }

  platform::DWORD GetTimeout() override { return timeoutWanted ? 0 : INFINITE; }
  void OnTimeout() override {
    timeoutWanted = false;
    runs_.Add({name_ + " timeout", false, IJob(), ""});
    throw Exception(L"timed work failed", 9, L"recorder.cpp");
  }

  const Tag& GetClassTag() const override { return kRecorderTag; }
  void WriteElement(SXP::COutStream&, const SXP::Attributes&) const override {}
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser&, SXP::IElement&) override {}
  std::wstring GetIcon() const override { return L""; }
  std::wstring GetName() const override { return L"Recorder"; }
  std::wstring GetDescription() const override { return L""; }
  std::wstring GetHelpText() const override { return L""; }

  std::atomic<int> failures{0};
  std::function<void(const std::wstring& printFile)> meanwhile;  // what else happens while it runs
  std::shared_future<void> gate;
  std::atomic<bool> timeoutWanted{false};

 private:
  Runs& runs_;
  std::string name_;
};

class JobIntakeTest : public EngineTest {
 protected:
  JobIntakeTest() {
    AddDriver(kDriver);
    SetRegistryString(L"RawFolder", WindowsPath("raw"));
    SetRegistryString(L"SerialNumber", L"0");
    mkdir(machine_.Path("raw").c_str(), 0700);
    ports_.before.actions.children.push_back(before_);
    ports_.after.actions.children.push_back(after_);
  }
  ~JobIntakeTest() override {
    for (const auto& port : ports_.portList) port->Stop();
    WaitForJobDeliveries();
  }

  // A virtual printer as the console makes it: a pipe port, a printer on it, its port record.
  std::shared_ptr<Recorder> AddVirtualPrinter(const std::wstring& portName, const std::wstring& printerName) {
    AddPort(PipePortName(portName));
    AddPrinter(printerName, PipePortName(portName));
    auto port = std::make_shared<NamedPipeVirtualPrinter>();
    port->SetName(portName);
    auto own = std::make_shared<Recorder>(runs_, "own");
    port->list.actions.children.push_back(own);
    ports_.portList.push_back(port);
    return own;
  }

  void StartPorts() {
    for (const auto& port : ports_.portList) port->Start(ports_);
  }

  // Starts the ports and prints a job to "Printer A" whose own action waits at the gate until
  // released; returns the thread that prints it once the job is being processed.
  std::thread PrintHeldJob(Recorder& own, std::promise<void>& release, const char* data) {
    own.gate = release.get_future().share();
    StartPorts();
    std::thread printing([data] { Print(L"Printer A", data); });
    EXPECT_TRUE(runs_.WaitForCount(2));
    return printing;
  }

  // Prints the data as another application would: the job held until its record is described,
  // then handed to its port; returns once the port has taken it.
  DWORD PrintDescribed(const std::wstring& printerName, const std::string& data,
                       const std::function<void(JOB_INFO_2W&)>& describe, bool spoolerSizeZero = false) {
    const HANDLE printer = Open(printerName, PRINTER_ALL_ACCESS);
    const DOC_INFO_1W document{L"?DocumentName? $(id) %s `x`", L"", L"RAW"};
    const DWORD job = StartDocPrinterW(printer, 1, &document);
    EXPECT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_PAUSE));
    DWORD written = 0;
    EXPECT_TRUE(WritePrinter(printer, data.data(), static_cast<DWORD>(data.size()), &written));
    EXPECT_TRUE(EndDocPrinter(printer));
    JOB_INFO_2W record;
    EXPECT_TRUE(GetJobW(printer, job, record));
    describe(record);
    EXPECT_TRUE(SetJobW(printer, job, 2, &record, 0));
    if (spoolerSizeZero) {
      Store::ForMachine()->Write([&](sqlite3* db) {
        Statement(db, "UPDATE spool_jobs SET size = 0 WHERE id = ?1").Bind(1, static_cast<std::int64_t>(job)).Run();
      });
    }
    EXPECT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_RESUME));
    ClosePrinter(printer);
    WaitForJobDeliveries();
    return job;
  }

  // A job is confirmed to the spooler before its actions run, and its file goes after them: the
  // files still there once the jobs in hand have ended (10 s at most).
  std::size_t SpoolFilesLeft() const {
    const auto count = [&] {
      const std::filesystem::directory_iterator files(machine_.Path("raw"));
      return static_cast<std::size_t>(std::distance(begin(files), end(files)));
    };
    for (int wait = 0; wait < 1000 && count() != 0; ++wait) std::this_thread::sleep_for(10ms);
    return count();
  }

  // The files of the jobs kept (after the jobs in hand have ended).
  std::vector<std::string> KeptFiles() const {
    SpoolFilesLeft();
    std::vector<std::string> kept;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(machine_.Path("kept"), missing))
      kept.push_back(entry.path().string());
    return kept;
  }

  // Whether the error is logged, or is within 10 s: a print returns once its job is confirmed.
  bool Logged(const std::wstring& error) const {
    for (int wait = 0; wait < 1000; ++wait) {
      const auto errors = LoggedErrors();
      if (std::find(errors.begin(), errors.end(), error) != errors.end()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  Runs runs_;
  std::shared_ptr<Recorder> before_ = std::make_shared<Recorder>(runs_, "before");
  std::shared_ptr<Recorder> after_ = std::make_shared<Recorder>(runs_, "after");
  Ports ports_;
};

TEST_F(JobIntakeTest, APrintedJobRunsBeforeOwnAndAfterWithItsFieldsAndItsSpoolFileGoes) {
  AddVirtualPrinter(L"A", L"Printer A");
  StartPorts();
  struct Case {
    const char* what;
    std::int16_t copies, color, duplex;
    bool spoolerSizeZero;
    std::int32_t copiesSeen;
    bool colorSeen, duplexSeen;
  };
  const Case cases[] = {
      {"simplex, monochrome", 2, DMCOLOR_MONOCHROME, DMDUP_SIMPLEX, false, 2, false, false},
      {"colour, long-edge duplex, no copies", 0, DMCOLOR_COLOR, DMDUP_VERTICAL, false, 1, true, true},
      {"short-edge duplex, spooler without a size", 1, DMCOLOR_MONOCHROME, DMDUP_HORIZONTAL, true, 1, false, true},
  };
  std::size_t expectedRuns = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = std::string("job data of ") + c.what;
    const DWORD id = PrintDescribed(
        L"Printer A", data,
        [&](JOB_INFO_2W& job) {
          ASSERT_TRUE(job.pDevMode.has_value());
          job.pDevMode->dmCopies = c.copies;
          job.pDevMode->dmColor = c.color;
          job.pDevMode->dmDuplex = c.duplex;
        },
        c.spoolerSizeZero);
    expectedRuns += 3;
    ASSERT_TRUE(runs_.WaitForCount(expectedRuns));
    const auto names = runs_.Names();
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"before", "own", "after*"}));
    const auto runs = runs_.All();
    const IJob& job = runs.back().job;
    EXPECT_EQ(job.GetID(), static_cast<std::int32_t>(id));
    EXPECT_EQ(job.GetSize(), static_cast<std::int32_t>(data.size()));
    EXPECT_EQ(job.GetTotalPages(), 1);  // printed without pages
    EXPECT_EQ(job.GetCopies(), c.copiesSeen);
    EXPECT_EQ(job.GetColor(), c.colorSeen);
    EXPECT_EQ(job.GetDuplex(), c.duplexSeen);
    EXPECT_EQ(job.GetDocument(), L"?DocumentName? $(id) %s `x`");
    EXPECT_EQ(job.GetPrinterName(), L"Printer A");
    EXPECT_EQ(job.GetPortName(), PipePortName(L"A"));
    EXPECT_EQ(job.GetDataType(), L"RAW");
    EXPECT_EQ(job.GetSerialNumber(), static_cast<std::int32_t>(expectedRuns / 3));
    EXPECT_EQ(job.GetLog(), &Log::Instance());
    EXPECT_GT(job.GetJobTime(), 40000.0);
    EXPECT_EQ(runs.back().data, data);
    EXPECT_EQ(SpoolFilesLeft(), 0u);
  }
  EXPECT_TRUE(Jobs(L"Printer A").empty());
}

TEST_F(JobIntakeTest, AConnectionThatDeliversNoByteRunsNothing) {
  AddVirtualPrinter(L"A", L"Printer A");
  StartPorts();
  Print(L"Printer A", "");
  Print(L"Printer A", "x");
  ASSERT_TRUE(runs_.WaitForCount(3));
  EXPECT_EQ(runs_.Names(), (std::vector<std::string>{"before", "own", "after*"}));
  EXPECT_EQ(runs_.All().back().data, "x");
  EXPECT_EQ(SpoolFilesLeft(), 0u);
}

// The listener keeps serving its port after a job whose list fails and after failing timed
// work; the failed job's data is kept, named in the log, and the job that succeeds leaves
// nothing behind.
TEST_F(JobIntakeTest, AListenerSurvivesAFailingJobAndFailingTimedWork) {
  const auto own = AddVirtualPrinter(L"A", L"Printer A");
  auto& list = ports_.portList.back()->list;
  list.enableLoadBalancing = true;  // a failing child then fails the whole list
  own->failures = 1;
  own->timeoutWanted = true;
  StartPorts();
  ASSERT_TRUE(runs_.WaitForCount(1));
  Print(L"Printer A", "first");
  Print(L"Printer A", "second");
  ASSERT_TRUE(runs_.WaitForCount(6));
  EXPECT_EQ(runs_.Names(), (std::vector<std::string>{"own timeout", "before", "own", "before", "own", "after*"}));
  EXPECT_TRUE(Logged(L"timed work failed (recorder.cpp-9)"));
  EXPECT_TRUE(Logged(L"recorder failed (recorder.cpp-7)"));
  EXPECT_EQ(SpoolFilesLeft(), 0u);
  const auto kept = KeptFiles();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadWholeFile(kept.front()), "first");
  EXPECT_TRUE(Logged(L"The job " + std::to_wstring(runs_.All()[1].job.GetID()) +
                     L" of the printer \"Printer A\" failed; its data is kept in " + Utf8ToWide(kept.front())));
}

// A job ends failed when a failure inside its lists was not got past, even though a later
// group's or list's reset of Failed hid it: its data is kept. One that a Failover got past with
// its next child has succeeded.
TEST_F(JobIntakeTest, AFailureThatAFailoverGotPastKeepsNothingAndAHiddenOneKeepsTheJob) {
  const auto hidden = AddVirtualPrinter(L"A", L"Hidden");
  hidden->failures = 1;
  ports_.portList.back()->list.actions.children.push_back(std::make_shared<ActionList>());
  const auto tried = AddVirtualPrinter(L"B", L"Handled");
  tried->failures = 1;
  auto failover = std::make_shared<FailOver>();
  failover->actions.children = {tried, std::make_shared<Recorder>(runs_, "fallback")};
  ports_.portList.back()->list.actions.children = {failover};
  StartPorts();

  Print(L"Handled", "got past");
  const DWORD id = Print(L"Hidden", "hidden failure");
  ASSERT_TRUE(runs_.WaitForCount(7));
  const auto kept = KeptFiles();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadWholeFile(kept.front()), "hidden failure");
  EXPECT_TRUE(Logged(L"The job " + std::to_wstring(id) + L" of the printer \"Hidden\" failed; its data is kept in " +
                     Utf8ToWide(kept.front())));
}

// Only the first printer on a port is searched: a job printed to the second is not found; it is
// logged with the port's name and its data read, so its printing program is not left waiting,
// and, never confirmed, it stays in its queue with the reason.
TEST_F(JobIntakeTest, AJobNotFoundIsLoggedAndItsDataDrained) {
  // A port of its own: a text already logged for another test's port in this process would be
  // held back as part of its burst.
  AddVirtualPrinter(L"N", L"First");
  AddPrinter(L"Second", PipePortName(L"N"));
  StartPorts();
  Print(L"Second", "12345");
  const auto kept = Jobs(L"Second");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Status, JOB_STATUS_ERROR);
  EXPECT_EQ(kept[0].pStatus,
            L"The program that serves port " + PipePortName(L"N") + L" did not confirm that it has kept the job.");
  EXPECT_TRUE(
      Logged(L"No printing job found in the spooler for port \\\\.\\pipe\\com.velloran.port\\N; the 5 bytes received "
             L"were discarded"));
  Print(L"First", "found");
  ASSERT_TRUE(runs_.WaitForCount(3));
  EXPECT_EQ(runs_.All().front().data, "found");
  EXPECT_EQ(SpoolFilesLeft(), 0u);
}

// Any program of an administrator may connect to a port's pipe; what a process that delivers
// no job sends is never taken for the job that is printing meanwhile.
TEST_F(JobIntakeTest, DataFromAProcessThatDeliversNoJobIsNeverTakenForAnother) {
  const auto own = AddVirtualPrinter(L"A", L"Printer A");
  std::promise<void> release;
  std::thread first = PrintHeldJob(*own, release, "job A");

  std::string socketPath;
  ASSERT_TRUE(PipeSocketPath(PipePortName(L"A"), socketPath));
  const pid_t intruder = fork();
  if (intruder == 0) {
    bool messageType = false;
    DWORD error = 0;
    const UniqueFd instance = OpenPipeInstance(socketPath, messageType, error);
    _exit(instance.Valid() && write(instance.Get(), "evil", 4) == 4 ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(intruder, &status, 0), intruder);
  ASSERT_EQ(status, 0);
  // Job A is confirmed before its actions run. Job B prints, its data queued behind the
  // intruder's, when the next listener searches.
  first.join();
  std::thread second([] { Print(L"Printer A", "job B"); });
  while (Jobs(L"Printer A").empty()) std::this_thread::sleep_for(1ms);
  own->gate = {};
  release.set_value();
  second.join();

  ASSERT_TRUE(runs_.WaitForCount(6));
  const auto runs = runs_.All();
  EXPECT_EQ(runs_.Names(), (std::vector<std::string>{"before", "own", "after*", "before", "own", "after*"}));
  EXPECT_EQ(runs[2].data, "job A");
  EXPECT_EQ(runs[5].data, "job B");
  EXPECT_TRUE(
      Logged(L"No printing job found in the spooler for port \\\\.\\pipe\\com.velloran.port\\A; the 4 bytes received "
             L"were discarded"));
}

// The port tells the spooler that it has taken a job before it confirms: a sending process that
// ends before it hears the confirmation leaves the job to go from the queue, not to be sent and
// run a second time.
TEST_F(JobIntakeTest, AJobTakenFromASenderThatEndsUnconfirmedLeavesTheQueue) {
  AddVirtualPrinter(L"A", L"Printer A");
  StartPorts();
  const HANDLE printer = Open(L"Printer A", PRINTER_ALL_ACCESS);
  const DOC_INFO_1W document{L"doc", L"", L"RAW"};
  const DWORD job = StartDocPrinterW(printer, 1, &document);
  ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_PAUSE));
  ASSERT_TRUE(EndDocPrinter(printer));
  ClosePrinter(printer);

  // The sender writes the job's bytes, ends its side and waits for the confirmation, which it
  // never reads: it is killed first.
  std::string socketPath;
  ASSERT_TRUE(PipeSocketPath(PipePortName(L"A"), socketPath));
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t sender = fork();
  if (sender == 0) {
    char start = 0;
    bool messageType = false;
    DWORD error = 0;
    if (read(go[0], &start, 1) != 1) _exit(1);
    const UniqueFd instance = OpenPipeInstance(socketPath, messageType, error);
    if (!instance.Valid() || write(instance.Get(), "sent once", 9) != 9) _exit(1);
    shutdown(instance.Get(), SHUT_WR);
    pause();
    _exit(0);
  }
  ProcessIdentity identity;
  ASSERT_TRUE(IdentifyProcess(sender, identity));
  Store::ForMachine()->Write([&](sqlite3* db) {
    Statement(db, "UPDATE spool_jobs SET status = ?1, deliverer = ?2, deliverer_start = ?3 WHERE id = ?4")
        .Bind(1, static_cast<std::int64_t>(JOB_STATUS_PRINTING))
        .Bind(2, static_cast<std::int64_t>(identity.pid))
        .Bind(3, static_cast<std::int64_t>(identity.startTime))
        .Bind(4, static_cast<std::int64_t>(job))
        .Run();
  });
  ASSERT_EQ(write(go[1], "g", 1), 1);
  ASSERT_TRUE(runs_.WaitForCount(3));
  kill(sender, SIGKILL);
  waitpid(sender, nullptr, 0);
  close(go[0]);
  close(go[1]);

  EXPECT_EQ(runs_.All()[1].data, "sent once");
  EXPECT_TRUE(Jobs(L"Printer A").empty());
}

// A job whose actions never ran has failed too: its data is kept.
TEST_F(JobIntakeTest, AJobThatFailsBeforeItsActionsIsKept) {
  AddVirtualPrinter(L"A", L"Printer A");
  DeleteRegistryValue(L"SerialNumber");  // the job's serial number cannot be drawn
  StartPorts();
  const DWORD id = Print(L"Printer A", "kept");
  EXPECT_EQ(SpoolFilesLeft(), 0u);
  const auto kept = KeptFiles();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(Logged(L"The job " + std::to_wstring(id) + L" of the printer \"Printer A\" failed; its data is kept in " +
                     Utf8ToWide(kept.front())));
  EXPECT_TRUE(runs_.All().empty());
  EXPECT_EQ(ReadWholeFile(kept.front()), "kept");
  struct stat info {};
  ASSERT_EQ(stat(kept.front().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A job's file that its actions moved away leaves its name free, and the next job taken in (on
// another port) may be given that name before the first job ends: the first job's end must
// not delete the second job's file.
TEST_F(JobIntakeTest, AJobsEndLeavesItsFileNameGivenToTheNextJob) {
  const auto own = AddVirtualPrinter(L"A", L"Printer A");
  std::string reusedName;
  own->meanwhile = [&](const std::wstring& printFile) {
    std::string path;
    ASSERT_TRUE(MapPath(printFile, path));
    std::filesystem::rename(path, machine_.Path("written.prn"));
    std::ofstream(path) << "the next job";
    reusedName = path;
  };
  StartPorts();
  Print(L"Printer A", "the first job");
  ASSERT_TRUE(runs_.WaitForCount(3));
  for (const auto& port : ports_.portList) port->Stop();  // the first job has ended
  EXPECT_EQ(ReadWholeFile(machine_.Path("written.prn"), "<missing>"), "the first job");
  EXPECT_EQ(ReadWholeFile(reusedName, "<missing>"), "the next job");
}

// A job whose name in the raw folder is taken (by what an earlier service left there) takes the
// next free one, and the files there stay as they were.
TEST_F(JobIntakeTest, AJobWhoseFileNameIsTakenTakesTheNextFreeOne) {
  const auto own = AddVirtualPrinter(L"A", L"Printer A");
  std::wstring printFile;
  own->meanwhile = [&](const std::wstring& file) { printFile = file; };
  StartPorts();
  const DWORD first = Print(L"Printer A", "first");
  ASSERT_TRUE(runs_.WaitForCount(3));
  const std::string stem = machine_.Path("raw/TAVJ" + std::to_string(first + 1));
  std::ofstream(stem + ".TMP") << "left";
  std::ofstream(stem + "-2.TMP") << "left too";
  const DWORD second = Print(L"Printer A", "second");
  ASSERT_EQ(second, first + 1);
  ASSERT_TRUE(runs_.WaitForCount(6));
  EXPECT_EQ(printFile, WindowsPath("raw") + L"\\TAVJ" + std::to_wstring(second) + L"-3.TMP");
  EXPECT_EQ(ReadWholeFile(stem + ".TMP", "<missing>"), "left");
  EXPECT_EQ(ReadWholeFile(stem + "-2.TMP", "<missing>"), "left too");
  for (int look = 0; look < 500 && std::filesystem::exists(stem + "-3.TMP"); ++look)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(std::filesystem::exists(stem + "-3.TMP")) << "the job's own file goes once it is done";
}

// What a service that died left of the jobs it had taken in is kept when the next one starts,
// beside an earlier kept job of the same name, and named once; what it was placing for a job not
// yet confirmed goes, since the spooler sends that job again, and so does an empty job file; the
// raw folder's other files are not jobs.
TEST_F(JobIntakeTest, JobFilesLeftByAnEndedServiceAreKeptAtTheStart) {
  std::ofstream(machine_.Path("raw/TAV1F2.TMP")) << "taken in";
  // Still an account's, as a loan that could not be taken back leaves it.
  ASSERT_EQ(chown(machine_.Path("raw/TAV1F2.TMP").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(machine_.Path("raw/TAV1F2.TMP").c_str(), 0644), 0);
  std::ofstream(machine_.Path("raw/TAV3C.TMP.part")) << "being placed";
  std::ofstream(machine_.Path("raw/TAV4D.TMP")).flush();
  std::ofstream(machine_.Path("raw/accumulate.dat")) << "held jobs";
  mkdir(machine_.Path("kept").c_str(), 0700);
  std::ofstream(machine_.Path("kept/TAV1F2.TMP")) << "kept before";
  KeepLeftSpoolFiles();
  KeepLeftSpoolFiles();
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("raw/TAV3C.TMP.part")));
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("raw/TAV4D.TMP")));
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("raw/TAV1F2.TMP")));
  EXPECT_TRUE(std::filesystem::exists(machine_.Path("raw/accumulate.dat")));
  EXPECT_EQ(ReadWholeFile(machine_.Path("kept/TAV1F2.TMP")), "kept before");
  EXPECT_EQ(ReadWholeFile(machine_.Path("kept/TAV1F2-1.TMP")), "taken in");
  struct stat info {};
  ASSERT_EQ(stat(machine_.Path("kept/TAV1F2-1.TMP").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(LoggedErrors(), std::vector<std::wstring>{L"Spool file left in the raw folder: " +
                                                      ToWindowsPath(machine_.Path("raw")) +
                                                      L"\\TAV1F2.TMP; it is kept in " +
                                                      Utf8ToWide(machine_.Path("kept/TAV1F2-1.TMP"))});
}

TEST_F(JobIntakeTest, StopWaitsForTheJobInProgressAndEndsTheWaitingListener) {
  const auto own = AddVirtualPrinter(L"A", L"Printer A");
  std::promise<void> release;
  std::thread printing = PrintHeldJob(*own, release, "slow");
  auto stopped = std::async(std::launch::async, [&] { ports_.portList.back()->Stop(); });
  EXPECT_EQ(stopped.wait_for(200ms), std::future_status::timeout) << "Stop did not wait for the job";
  release.set_value();
  EXPECT_EQ(stopped.wait_for(20s), std::future_status::ready);
  printing.join();
  EXPECT_EQ(runs_.Names(), (std::vector<std::string>{"before", "own", "after*"}));
  // Nothing serves the port any more: a job printed now waits in the queue.
  Print(L"Printer A", "late");
  const auto queued = Jobs(L"Printer A");
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_NE(queued.front().Status & JOB_STATUS_ERROR, 0u);
}

}  // namespace
