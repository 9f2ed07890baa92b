// Jobs go to their ports: files under the machine root, or the pipe of whoever serves the port.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include "platform/files/file.h"
#include "platform/files/path_map.h"
#include "platform/pipes/pipe.h"
#include "platform/pipes/pipe_client.h"
#include "platform/pipes/pipe_handover.h"
#include "spooler_fixture.h"
#include "support/child_process.h"
#include "support/whole_file.h"

namespace platform {
namespace {

const std::wstring kPipePort = L"\\\\.\\pipe\\com.velloran.port\\Tray";

class SpoolerDeliveryTest : public SpoolerTest {
 protected:
  // The printer "Virtual" on a pipe port, and a server instance of the port's pipe.
  static HANDLE ServeVirtualPrinter() {
    AddPort(kPipePort);
    AddPrinter(L"Virtual", kPipePort);
    return ServePipe();
  }
  static HANDLE ServePipe() {
    const HANDLE pipe = CreateNamedPipeW(kPipePort, PIPE_ACCESS_INBOUND, 0, 1, 16384, 16384, INFINITE, nullptr);
    EXPECT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
    return pipe;
  }

  std::string ReadOutput(const std::string& relative) { return ReadWholeFile(machine_.Path(relative), "<missing>"); }

  // What a client may hand over to the served pipe port of "Virtual", and the raw folder.
  struct Handing {
    HANDLE pipe;
    DWORD job;            // of six bytes, held in its paused printer
    std::string spooled;  // its spool file
    std::string foreign;  // another file of the administrators
    std::string socketPath;
  };
  // A connection to the port's pipe whose client handed the file over; none when it could not.
  static UniqueFd HandOver(const std::string& socketPath, const std::string& file) {
    const UniqueFd data(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    bool messageType = false;
    DWORD error = 0;
    UniqueFd client = OpenPipeInstance(socketPath, messageType, error);
    if (!data.Valid() || !client.Valid() || !HandFileOver(client.Get(), data.Get())) return UniqueFd();
    return client;
  }
  Handing PrepareHanding() {
    Handing handing{ServeVirtualPrinter(), 0, "", machine_.Path("foreign.txt"), ""};
    const HANDLE admin = Open(L"Virtual", PRINTER_ALL_ACCESS);
    EXPECT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PAUSE));
    ClosePrinter(admin);
    handing.job = Print(L"Virtual", "6bytes");
    handing.spooled = machine_.Path("spool/" + std::to_string(handing.job) + ".spl");
    std::ofstream(handing.foreign) << "root's own file";
    std::filesystem::create_directory(machine_.Path("raw"));
    EXPECT_TRUE(PipeSocketPath(kPipePort, handing.socketPath));
    return handing;
  }
};

TEST_F(SpoolerDeliveryTest, FilePortWritesOneFilePerJob) {
  AddPrinter(L"Files");
  const DWORD first = Print(L"Files", "first job");
  const DWORD second = Print(L"Files", std::string(100000, 'x'));
  EXPECT_EQ(ReadOutput("ports/FILE%3A/" + std::to_string(first) + ".prn"), "first job");
  EXPECT_EQ(ReadOutput("ports/FILE%3A/" + std::to_string(second) + ".prn"), std::string(100000, 'x'));
  EXPECT_TRUE(Jobs(L"Files").empty());
}

TEST_F(SpoolerDeliveryTest, PortNameBecomesOneSafeFolder) {
  AddPort(L"..\\..\\etc/passwd");
  AddPrinter(L"Odd", L"..\\..\\etc/passwd");
  const DWORD job = Print(L"Odd", "data");
  EXPECT_EQ(ReadOutput("ports/%2E.%5C..%5Cetc%2Fpasswd/" + std::to_string(job) + ".prn"), "data");
}

// A job's data is for administrators alone, also where an older machine left its folders open
// to others; and nothing left in the spool folder under a job's name stops that job.
TEST_F(SpoolerDeliveryTest, JobDataIsReadableByAdministratorsOnly) {
  AddPrinter(L"Files");
  for (const char* folder : {"spool", "ports", "ports/FILE%3A"})
    std::filesystem::create_directory(machine_.Path(folder));
  chmod(machine_.Path("spool").c_str(), 01733);
  chmod(machine_.Path("ports").c_str(), 0755);
  chmod(machine_.Path("ports/FILE%3A").c_str(), 0755);
  const DWORD first = Print(L"Files", "first");
  const std::string taken = machine_.Path("spool/" + std::to_string(first + 1) + ".spl");
  std::ofstream(taken) << "left over";
  const DWORD second = Print(L"Files", "second");
  ASSERT_EQ(second, first + 1);
  EXPECT_EQ(ReadOutput("ports/FILE%3A/" + std::to_string(second) + ".prn"), "second");
  EXPECT_FALSE(std::filesystem::exists(taken));

  const auto mode = [&](const std::string& relative) {
    struct stat status {};
    return stat(machine_.Path(relative).c_str(), &status) == 0 ? status.st_mode & 07777 : 01000000u;
  };
  EXPECT_EQ(mode("spool"), 0700u);
  EXPECT_EQ(mode("ports"), 0700u);
  EXPECT_EQ(mode("ports/FILE%3A"), 0700u);
  EXPECT_EQ(mode("ports/FILE%3A/" + std::to_string(second) + ".prn"), 0600u);
}

// Port names may be longer than a file name: each long one still gets a folder of its own.
TEST_F(SpoolerDeliveryTest, LongPortNamesGetFoldersOfTheirOwn) {
  const std::wstring common(250, L'\u00e9');
  std::set<std::string> folders;
  for (const wchar_t* end : {L"1", L"2"}) {
    AddPort(common + end);
    AddPrinter(end, common + end);
    Print(end, "data");
  }
  for (const auto& entry : std::filesystem::directory_iterator(machine_.Path("ports"))) {
    EXPECT_LE(entry.path().filename().string().size(), 255u);
    folders.insert(entry.path().filename());
  }
  EXPECT_EQ(folders.size(), 2u);
}

TEST_F(SpoolerDeliveryTest, PausedJobWaitsForItsResume) {
  AddPrinter(L"Held");
  const HANDLE printer = Open(L"Held", PRINTER_ALL_ACCESS);
  const DWORD job = StartJob(printer, "later");
  ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_PAUSE));
  ASSERT_TRUE(EndDocPrinter(printer));
  WaitForJobDeliveries();
  EXPECT_EQ(Jobs(L"Held").size(), 1u);

  ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_RESUME));
  WaitForJobDeliveries();
  EXPECT_TRUE(Jobs(L"Held").empty());
  EXPECT_EQ(ReadOutput("ports/FILE%3A/" + std::to_string(job) + ".prn"), "later");
  ClosePrinter(printer);
}

// Only a job on its way to the printer's port can be marked as taken by the port's server: a job
// that waits, one of another printer, and one that is not there are refused, and left as they
// were.
TEST_F(SpoolerDeliveryTest, OnlyAPrintingJobOfThePrinterIsMarkedTaken) {
  AddPrinter(L"Held");
  AddPrinter(L"Other");
  const HANDLE printer = Open(L"Held", PRINTER_ALL_ACCESS);
  const HANDLE other = Open(L"Other", PRINTER_ALL_ACCESS);
  const DWORD job = StartJob(printer, "waits");
  ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_PAUSE));
  ASSERT_TRUE(EndDocPrinter(printer));
  WaitForJobDeliveries();
  const auto status = [&] {
    const auto jobs = Jobs(L"Held");
    return jobs.size() == 1 ? jobs[0].Status : 0;
  };
  const DWORD waiting = status();
  ASSERT_EQ(waiting & JOB_STATUS_PAUSED, JOB_STATUS_PAUSED);
  const struct {
    const char* what;
    HANDLE printer;
    DWORD job;
  } refused[] = {{"a waiting job", printer, job}, {"a job of another printer", other, job}, {"no job", printer, job + 100}};
  for (const auto& c : refused) {
    EXPECT_FALSE(SetJobW(c.printer, c.job, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER)) << c.what;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
    EXPECT_EQ(status(), waiting) << c.what;
  }
  ClosePrinter(other);
  ClosePrinter(printer);
}

// A paused printer keeps every job in its queue; its resume sends the held ones to the port,
// but not a job that is paused itself.
TEST_F(SpoolerDeliveryTest, PausedPrinterHoldsItsJobsUntilResumed) {
  AddPrinter(L"Held");
  const HANDLE printer = Open(L"Held", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_PAUSE));
  const DWORD first = Print(L"Held", "one");
  const DWORD second = StartJob(printer, "two");
  ASSERT_TRUE(SetJobW(printer, second, 0, nullptr, JOB_CONTROL_PAUSE));
  ASSERT_TRUE(EndDocPrinter(printer));
  const DWORD third = Print(L"Held", "three");
  WaitForJobDeliveries();
  EXPECT_EQ(Jobs(L"Held").size(), 3u);

  ASSERT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_RESUME));
  WaitForJobDeliveries();
  EXPECT_EQ(ReadOutput("ports/FILE%3A/" + std::to_string(first) + ".prn"), "one");
  EXPECT_EQ(ReadOutput("ports/FILE%3A/" + std::to_string(third) + ".prn"), "three");
  const auto left = Jobs(L"Held");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].JobId, second);
  ClosePrinter(printer);
}

// A job is written to the disk once: its port's file is the spool file itself, not a copy; and
// a delivery that was cut short leaves nothing in the way of the next.
TEST_F(SpoolerDeliveryTest, FilePortGetsTheSpoolFileItself) {
  AddPrinter(L"Held");
  const HANDLE printer = Open(L"Held", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_PAUSE));
  const std::string data(3 << 20, 'j');
  const DWORD job = Print(L"Held", data);
  struct stat spooled {};
  ASSERT_EQ(stat(machine_.Path("spool/" + std::to_string(job) + ".spl").c_str(), &spooled), 0);
  std::filesystem::create_directories(machine_.Path("ports/FILE%3A"));
  std::ofstream(machine_.Path("ports/FILE%3A/" + std::to_string(job) + ".prn.part")) << "cut short";

  ASSERT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_RESUME));
  WaitForJobDeliveries();
  const std::string output = machine_.Path("ports/FILE%3A/" + std::to_string(job) + ".prn");
  struct stat printed {};
  ASSERT_EQ(stat(output.c_str(), &printed), 0);
  EXPECT_EQ(printed.st_ino, spooled.st_ino);
  EXPECT_EQ(printed.st_nlink, 1u) << "the spool file's own name is gone";
  EXPECT_EQ(ReadOutput("ports/FILE%3A/" + std::to_string(job) + ".prn"), data);
  EXPECT_FALSE(std::filesystem::exists(output + ".part"));
  ClosePrinter(printer);
}

TEST_F(SpoolerDeliveryTest, UnservedPipeKeepsTheJobWithAnError) {
  AddPort(kPipePort);
  AddPrinter(L"Virtual", kPipePort);
  const DWORD job = Print(L"Virtual", "data");
  const auto jobs = Jobs(L"Virtual");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].JobId, job);
  EXPECT_EQ(jobs[0].Status, JOB_STATUS_ERROR);
  EXPECT_EQ(jobs[0].pStatus, L"No program serves port " + kPipePort + L": nothing reads its pipe.");
}

// The service's side: a pipe server that finds the job printing while it reads, reads to the
// end, confirms (unless told not to) and only then closes.
struct PortReader {
  std::string data;
  DWORD statusWhileReading = 0;
  std::size_t jobsAfterReading = 0;
  DWORD client = 0;  // the process at the other end of the pipe
  // The job that the port's server finds delivered by the client while it reads (0 for none).
  std::function<DWORD(DWORD process)> deliveredBy;
  DWORD foundWhileReading = 0;
  // What the server does with the job once it has read it all, before it confirms.
  std::function<void(DWORD job)> taken;
  bool confirms = true;

  void Serve(HANDLE pipe, const std::function<std::vector<JOB_INFO_2W>()>& jobs) {
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
    GetNamedPipeClientProcessId(pipe, &client);
    const auto found = jobs();
    if (!found.empty()) statusWhileReading = found[0].Status;
    if (deliveredBy) foundWhileReading = deliveredBy(client);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr)) data.append(buffer, got);
    jobsAfterReading = jobs().size();
    if (!found.empty() && taken) taken(found[0].JobId);
    if (confirms) ConfirmNamedPipeData(pipe);
    DisconnectNamedPipe(pipe);
  }
};

TEST_F(SpoolerDeliveryTest, PipePortIsWrittenWhileTheJobPrints) {
  AddPort(kPipePort);
  AddPrinter(L"Virtual", kPipePort);
  const HANDLE pipe = CreateNamedPipeW(kPipePort, PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                       PIPE_REJECT_REMOTE_CLIENTS, 2, 16384, 16384, INFINITE, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
  DWORD nobody = 0;
  EXPECT_FALSE(GetNamedPipeClientProcessId(pipe, &nobody));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_LISTENING);
  PortReader reader;
  const HANDLE printer = Open(L"Virtual");
  bool mayCome = true;
  const auto deliveredBy = [&](DWORD process) {
    std::optional<JOB_INFO_2W> found;
    return FindJobDeliveredBy(printer, process, found, mayCome) && found ? found->JobId : 0;
  };
  reader.deliveredBy = deliveredBy;
  std::thread server([&] { reader.Serve(pipe, [] { return Jobs(L"Virtual"); }); });
  const std::string data(50000, 'p');
  const DWORD job = Print(L"Virtual", data);
  server.join();
  CloseHandle(pipe);

  EXPECT_EQ(reader.data, data);
  EXPECT_EQ(reader.statusWhileReading, JOB_STATUS_PRINTING);
  // The pipe's client is the process that delivers the job, here this one.
  EXPECT_EQ(reader.client, static_cast<DWORD>(getpid()));
  EXPECT_EQ(reader.foundWhileReading, job);
  EXPECT_EQ(deliveredBy(getpid()), 0u);
  EXPECT_FALSE(mayCome);
  ClosePrinter(printer);
  EXPECT_EQ(reader.jobsAfterReading, 1u);
  EXPECT_TRUE(Jobs(L"Virtual").empty());
}

// A job cancelled while it goes to its port stays, marked, until the reader is done with it.
TEST_F(SpoolerDeliveryTest, PurgeWhilePrintingLetsTheDeliveryEnd) {
  const HANDLE pipe = ServeVirtualPrinter();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  PortReader reader;
  std::thread server([&] {
    reader.Serve(pipe, [] {
      const HANDLE admin = Open(L"Virtual", PRINTER_ALL_ACCESS);
      SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PURGE);
      ClosePrinter(admin);
      return Jobs(L"Virtual");
    });
  });
  Print(L"Virtual", "data");
  server.join();
  CloseHandle(pipe);

  EXPECT_EQ(reader.data, "data");
  EXPECT_EQ(reader.statusWhileReading, JOB_STATUS_PRINTING | JOB_STATUS_DELETING);
  EXPECT_TRUE(Jobs(L"Virtual").empty());
}

// The port's server says that it has taken a job before it confirms.
void MarkTaken(DWORD job) {
  const HANDLE admin = Open(L"Virtual", PRINTER_ALL_ACCESS);
  EXPECT_TRUE(SetJobW(admin, job, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER)) << GetLastError();
  ClosePrinter(admin);
}

// Only a job its port's server confirmed counts as printed: one read to its end but never
// confirmed (the server went away first, also after saying that it took the job; the job is
// offered again a few times, and nobody is there) stays queued with the reason that explains it,
// keeps its data, and goes to the port again when it is restarted.
TEST_F(SpoolerDeliveryTest, UnconfirmedJobStaysQueuedUntilSentAgain) {
  HANDLE pipe = ServeVirtualPrinter();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  PortReader forgetful;
  forgetful.taken = MarkTaken;
  forgetful.confirms = false;
  std::thread server([&] {
    forgetful.Serve(pipe, [] { return Jobs(L"Virtual"); });
    CloseHandle(pipe);
  });
  const DWORD job = Print(L"Virtual", "kept");
  server.join();
  EXPECT_EQ(forgetful.data, "kept");
  auto jobs = Jobs(L"Virtual");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Status, JOB_STATUS_ERROR);
  EXPECT_EQ(jobs[0].pStatus,
            L"The program that serves port " + kPipePort + L" did not confirm that it has kept the job.");

  pipe = ServePipe();
  PortReader confirming;
  std::thread again([&] { confirming.Serve(pipe, [] { return Jobs(L"Virtual"); }); });
  const HANDLE printer = Open(L"Virtual", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_RESTART));
  WaitForJobDeliveries();
  again.join();
  ClosePrinter(printer);
  CloseHandle(pipe);
  EXPECT_EQ(confirming.data, "kept");
  EXPECT_TRUE(Jobs(L"Virtual").empty());
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("spool/" + std::to_string(job) + ".spl")));
}

// A job its port's server has taken goes once: when the process sending it ends before it hears
// the confirmation, also before the server says that it took the job, the job leaves the queue
// with its data rather than go to the port again.
TEST_F(SpoolerDeliveryTest, AJobTakenByItsPortLeavesWhenItsSenderEndsUnconfirmed) {
  AddPort(kPipePort);
  AddPrinter(L"Virtual", kPipePort);
  struct Sender {
    bool endsBeforeTheMark;
    int go[2] = {-1, -1};
    pid_t process = 0;
  };
  Sender senders[] = {{false}, {true}};
  // Forked before the pipe's server starts its threads; each prints when told to.
  for (auto& sender : senders) {
    ASSERT_EQ(pipe(sender.go), 0);
    sender.process = ForkChild([&] {
      char go = 0;
      if (read(sender.go[0], &go, 1) != 1) return 1;
      Print(L"Virtual", "once");
      return 0;
    });
    close(sender.go[0]);
  }
  for (auto& sender : senders) {
    const HANDLE pipe = ServePipe();
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    ASSERT_EQ(write(sender.go[1], "g", 1), 1);
    close(sender.go[1]);
    const auto end = [&] {
      kill(sender.process, SIGKILL);
      WaitChild(sender.process);
    };
    PortReader reader;
    reader.taken = [&](DWORD job) {
      if (sender.endsBeforeTheMark) end();
      MarkTaken(job);
      if (!sender.endsBeforeTheMark) end();
    };
    reader.confirms = false;
    reader.Serve(pipe, [] { return Jobs(L"Virtual"); });
    CloseHandle(pipe);

    EXPECT_EQ(reader.data, "once") << sender.endsBeforeTheMark;
    EXPECT_TRUE(Jobs(L"Virtual").empty()) << sender.endsBeforeTheMark;
    EXPECT_TRUE(std::filesystem::is_empty(machine_.Path("spool"))) << sender.endsBeforeTheMark;
  }
}

// A job whose port has every instance of its pipe taken waits for one, however long the
// server keeps it, and is delivered then: a busy pipe fails no job.
TEST_F(SpoolerDeliveryTest, AJobWaitsWhileEveryInstanceOfItsPipeIsTaken) {
  const HANDLE pipe = ServeVirtualPrinter();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const HANDLE holder = CreateFileW(kPipePort, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  PortReader reader;
  std::thread server([&] {
    // Longer than the delivery's tries with their pauses.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    CloseHandle(holder);
    DisconnectNamedPipe(pipe);
    reader.Serve(pipe, [] { return Jobs(L"Virtual"); });
  });
  Print(L"Virtual", "waited");
  server.join();
  CloseHandle(pipe);
  EXPECT_EQ(reader.data, "waited");
  EXPECT_TRUE(Jobs(L"Virtual").empty());
}

// A job that waited for a taken pipe whose server then went away failed because nothing serves
// the port, and its status says so, not that the pipe was taken.
TEST_F(SpoolerDeliveryTest, AJobWhosePipesServerGoesWhileItWaitsSaysThatNothingServesIt) {
  const HANDLE pipe = ServeVirtualPrinter();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const HANDLE holder = CreateFileW(kPipePort, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::thread server([&] {
    while (Jobs(L"Virtual").empty() || Jobs(L"Virtual")[0].Status != JOB_STATUS_PRINTING)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CloseHandle(pipe);
    CloseHandle(holder);
  });
  Print(L"Virtual", "unserved");
  server.join();
  const auto jobs = Jobs(L"Virtual");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].pStatus, L"No program serves port " + kPipePort + L": nothing reads its pipe.");
}

// The server that takes the job as a file gets the spool file itself, on the disk under the name
// it chose, and the spooler's own name goes once the job is confirmed: the bytes are written once.
TEST_F(SpoolerDeliveryTest, ServerKeepsTheSpoolFileItself) {
  const HANDLE pipe = ServeVirtualPrinter();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  std::filesystem::create_directory(machine_.Path("raw"));
  const std::string data(200000, 'f');
  BOOL received = 0;
  std::uint64_t size = 0;
  ino_t spooled = 0;
  std::thread server([&] {
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
    const auto jobs = Jobs(L"Virtual");
    const JOB_INFO_2W job = jobs.empty() ? JOB_INFO_2W{} : jobs[0];
    struct stat status {};
    if (stat(machine_.Path("spool/" + std::to_string(job.JobId) + ".spl").c_str(), &status) == 0)
      spooled = status.st_ino;
    received = ReceiveNamedPipeFile(pipe, ToWindowsPath(machine_.Path("raw/job.tmp")), job.JobId, job.Size, &size);
    ConfirmNamedPipeData(pipe);
    DisconnectNamedPipe(pipe);
  });
  Print(L"Virtual", data);
  server.join();
  CloseHandle(pipe);

  ASSERT_TRUE(received);
  EXPECT_EQ(size, data.size());
  EXPECT_EQ(ReadOutput("raw/job.tmp"), data);
  struct stat kept {};
  ASSERT_EQ(stat(machine_.Path("raw/job.tmp").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_ino, spooled);
  EXPECT_EQ(kept.st_nlink, 1u) << "the spool file's own name is gone";
  EXPECT_EQ(kept.st_mode & 07777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("raw/job.tmp.part")));
  EXPECT_TRUE(Jobs(L"Virtual").empty());
}

// Only the job's own spool file, of one name and the size the spooler recorded, is kept itself;
// any other file a client hands over (another administrator's file, the spool file with a second
// name, one of another size) is copied, as many bytes as the job has, and stays as it was. A name
// that is taken already keeps its file.
TEST_F(SpoolerDeliveryTest, OnlyTheJobsOwnSpoolFileIsKeptItselfAnyOtherIsCopied) {
  const auto [pipe, job, spooled, foreign, socketPath] = PrepareHanding();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  ASSERT_EQ(chmod(foreign.c_str(), 0640), 0);

  // What the server keeps of the file handed as the job's data: its bytes and whether it is
  // the file itself.
  const auto hand = [&](const std::string& file, DWORD recordedSize, std::string& kept) {
    std::thread server([&] {
      if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
      std::uint64_t size = 0;
      if (ReceiveNamedPipeFile(pipe, ToWindowsPath(machine_.Path("raw/job.tmp")), job, recordedSize, &size)) {
        kept = ReadOutput("raw/job.tmp");
        EXPECT_EQ(size, kept.size());
      } else {
        kept = "refused: " + std::to_string(GetLastError());
      }
      ConfirmNamedPipeData(pipe);
      DisconnectNamedPipe(pipe);
    });
    const UniqueFd client = HandOver(socketPath, file);
    std::string refusal;
    EXPECT_TRUE(client.Valid() && shutdown(client.Get(), SHUT_WR) == 0 && WaitUntilKept(client.Get(), refusal));
    server.join();
    struct stat keptStatus {};
    struct stat given {};
    EXPECT_EQ(stat(machine_.Path("raw/job.tmp").c_str(), &keptStatus), 0);
    EXPECT_EQ(stat(file.c_str(), &given), 0);
    const bool itself = keptStatus.st_ino == given.st_ino;
    if (kept.rfind("refused", 0) != 0) unlink(machine_.Path("raw/job.tmp").c_str());
    return itself;
  };
  struct Case {
    const char* what;
    std::string file;
    DWORD recordedSize;
    const char* extraName;
    std::string kept;
  };
  const Case copied[] = {
      {"another file of the administrators", foreign, 6, nullptr, "root's"},
      {"the spool file with a second name", spooled, 6, "spool-alias", "6bytes"},
      {"the spool file of another size than recorded", spooled, 5, nullptr, "6byte"},
  };
  for (const Case& c : copied) {
    if (c.extraName != nullptr) {
      ASSERT_EQ(link(spooled.c_str(), machine_.Path(c.extraName).c_str()), 0);
    }
    std::string kept;
    EXPECT_FALSE(hand(c.file, c.recordedSize, kept)) << c.what << ": linked";
    EXPECT_EQ(kept, c.kept) << c.what;
    if (c.extraName != nullptr) unlink(machine_.Path(c.extraName).c_str());
  }
  struct stat after {};
  ASSERT_EQ(stat(foreign.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_nlink, 1u);
  EXPECT_EQ(ReadWholeFile(foreign), "root's own file");

  std::string kept;
  std::ofstream(machine_.Path("raw/job.tmp")) << "placed before";
  EXPECT_FALSE(hand(spooled, 6, kept)) << "a taken name";
  EXPECT_EQ(kept, "refused: " + std::to_string(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadOutput("raw/job.tmp"), "placed before");
  EXPECT_EQ(ReadWholeFile(spooled), "6bytes");
  unlink(machine_.Path("raw/job.tmp").c_str());

  EXPECT_TRUE(hand(spooled, 6, kept)) << "the job's own spool file is kept itself";
  EXPECT_EQ(kept, "6bytes");
  CloseHandle(pipe);
}

// The server tells whose spool file a client handed over before it reads the job's record, and
// places that file while it stays handed: what it receives afterwards still gets the file.
// Another file names no job.
TEST_F(SpoolerDeliveryTest, AHandedSpoolFileNamesItsJobAndIsPlacedWhileItStaysHanded) {
  const auto [pipe, job, spooled, foreign, socketPath] = PrepareHanding();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);

  struct Seen {
    DWORD named = 0;
    DWORD error = ERROR_SUCCESS;
    ino_t placed = 0;  // the file placed while it stayed handed
    std::string received;
  };
  const auto hand = [&](const std::string& file) {
    Seen seen;
    std::promise<void> handedOver;
    std::thread server([&, handed = handedOver.get_future()] {
      if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
      handed.wait();
      if (!GetNamedPipeHandedJob(pipe, &seen.named)) seen.error = GetLastError();
      std::uint64_t size = 0;
      const std::string ahead = machine_.Path("raw/ahead.tmp");
      if (seen.named != 0 && PlaceNamedPipeHandedFile(pipe, ToWindowsPath(ahead), seen.named, &size)) {
        struct stat placed {};
        if (stat(ahead.c_str(), &placed) == 0) seen.placed = placed.st_ino;
        unlink(ahead.c_str());
      }
      if (ReceiveNamedPipeFile(pipe, ToWindowsPath(machine_.Path("raw/job.tmp")), job, 6, &size)) {
        seen.received = ReadOutput("raw/job.tmp");
        unlink(machine_.Path("raw/job.tmp").c_str());
      }
      ConfirmNamedPipeData(pipe);
      DisconnectNamedPipe(pipe);
    });
    const UniqueFd client = HandOver(socketPath, file);
    handedOver.set_value();
    std::string refusal;
    EXPECT_TRUE(client.Valid() && shutdown(client.Get(), SHUT_WR) == 0 && WaitUntilKept(client.Get(), refusal));
    server.join();
    return seen;
  };

  struct stat spoolFile {};
  ASSERT_EQ(stat(spooled.c_str(), &spoolFile), 0);
  const Seen own = hand(spooled);
  EXPECT_EQ(own.named, job);
  EXPECT_EQ(own.placed, spoolFile.st_ino) << "the spool file itself is placed";
  EXPECT_EQ(own.received, "6bytes") << "and is still received after";

  const Seen other = hand(foreign);
  EXPECT_EQ(other.named, 0u);
  EXPECT_EQ(other.error, ERROR_NOT_SUPPORTED);
  EXPECT_EQ(other.received, "root's") << "copied as the job's six bytes";
  CloseHandle(pipe);
}

// One process sends its jobs to a port one at a time, so that the port's server, which knows a
// job only as the one its client process delivers, never takes one job's data for another's.
TEST_F(SpoolerDeliveryTest, JobsOfOneProcessGoToAPortOneAtATime) {
  const HANDLE pipe = ServeVirtualPrinter();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const HANDLE admin = Open(L"Virtual", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PAUSE));
  std::vector<DWORD> ids;
  for (const char* data : {"one", "two", "three"}) ids.push_back(Print(L"Virtual", data));
  std::multiset<std::string> received;
  std::size_t mostPrinting = 0;
  std::thread server([&] {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      PortReader reader;
      reader.Serve(pipe, [&] {
        const auto jobs = Jobs(L"Virtual");
        std::size_t printing = 0;
        for (const auto& job : jobs) printing += (job.Status & JOB_STATUS_PRINTING) != 0 ? 1 : 0;
        mostPrinting = std::max(mostPrinting, printing);
        return jobs;
      });
      received.insert(reader.data);
    }
  });
  ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_RESUME));
  WaitForJobDeliveries();
  server.join();
  ClosePrinter(admin);
  CloseHandle(pipe);
  EXPECT_EQ(mostPrinting, 1u);
  EXPECT_EQ(received, (std::multiset<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(Jobs(L"Virtual").empty());
}

}  // namespace
}  // namespace platform
