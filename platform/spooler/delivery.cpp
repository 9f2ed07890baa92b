#include "platform/spooler/delivery.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/accounts/impersonation.h"
#include "platform/clock.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"
#include "platform/spooler/job_table.h"
#include "platform/spooler/names.h"
#include "platform/spooler/port_output.h"
#include "platform/spooler/printer_table.h"
#include "platform/spooler/spool_files.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_store.h"
#include "platform/system_text.h"

namespace platform::spooler {

namespace {

constexpr int kPipeAttempts = 4;
constexpr DWORD kFirstRetryPause = 50;  // then twice as long each time: 350 ms in all

std::atomic<bool> startingStopped{false};

void Finish(DWORD jobId, bool delivered, const std::wstring& problem);

// The deliveries this process runs, so that it can wait for them.
class Deliveries {
 public:
  void Start(DWORD jobId) {
    {
      std::lock_guard guard(lock_);
      ++running_;
    }
    try {
      std::thread([this, jobId] {
        Deliver(jobId);
        Finished();
      }).detach();
    } catch (const std::system_error&) {
      Finished();
      Finish(jobId, false, L"No thread could be started to send the job to its port.");
    }
  }

  void WaitAll() {
    std::unique_lock guard(lock_);
    finished_.wait(guard, [this] { return running_ == 0; });
  }

 private:
  static void Deliver(DWORD jobId);
  void Finished() {
    std::lock_guard guard(lock_);
    --running_;
    finished_.notify_all();
  }

  std::mutex lock_;
  std::condition_variable finished_;
  int running_ = 0;
};

// A process that ends while its jobs go to their ports waits for them, so that no job is
// left half delivered.
struct WaitAtExit {
  ~WaitAtExit();
};

Deliveries& TheDeliveries() {
  static Deliveries* deliveries = new Deliveries;  // threads may still use it while statics end
  static WaitAtExit waitAtExit;
  return *deliveries;
}

WaitAtExit::~WaitAtExit() { TheDeliveries().WaitAll(); }

// The port the job would go to now; none as Claim.
std::optional<std::wstring> PortOf(DWORD jobId) {
  std::optional<std::wstring> port;
  SpoolerRead([&](sqlite3* db) {
    const auto job = LoadJob(db, jobId, JobPlace::Uncounted);
    if (!job) return;
    const auto printer = LoadPrinter(db, job->printerId);
    if (printer) port = SplitPortList(printer->info.pPortName).front();
  });
  return port;
}

// One job of this process goes to a port at a time: the port's server tells the jobs of one
// process apart only as the one printing job that the process delivers.
std::mutex& PortTurn(const std::wstring& port) {
  static std::mutex lock;
  static auto* turns = new std::map<std::wstring, std::unique_ptr<std::mutex>>;  // threads may outlive statics
  const std::lock_guard guard(lock);
  auto& turn = (*turns)[port];
  if (!turn) turn = std::make_unique<std::mutex>();
  return *turn;
}

// Marks the job as printing and returns its port; none when the job is not to be delivered
// now (gone, paused, still spooling, printing already, its printer paused) or the store fails.
std::optional<std::wstring> Claim(DWORD jobId) {
  std::optional<std::wstring> port;
  SpoolerWrite([&](sqlite3* db) {
    auto job = LoadJob(db, jobId, JobPlace::Uncounted);
    const DWORD busy = JOB_STATUS_PAUSED | JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING | JOB_STATUS_DELETING;
    if (!job || (job->info.Status & busy) != 0) return;
    const auto printer = LoadPrinter(db, job->printerId);
    if (!printer || (printer->info.Status & PRINTER_STATUS_PAUSED) != 0) return;  // held until resumed
    MarkPrinting(db, job->info);
    port = SplitPortList(printer->info.pPortName).front();  // a pool prints on its first port
  });
  return port;
}

// A delivered job leaves the queue, and so does a job cancelled while it went to its port.
void Finish(DWORD jobId, bool delivered, const std::wstring& problem) {
  bool removed = false;
  SpoolerWrite([&](sqlite3* db) {
    auto job = LoadJob(db, jobId, JobPlace::Uncounted);
    if (!job) return;
    if (delivered || (job->info.Status & JOB_STATUS_DELETING) != 0) {
      DeleteJobRow(db, jobId);
      removed = true;
      return;
    }
    // Its server's word that it took the job did not come: the job goes again.
    job->info.Status = (job->info.Status & ~(JOB_STATUS_PRINTING | JOB_STATUS_PRINTED)) | JOB_STATUS_ERROR;
    job->info.pStatus = problem;
    UpdateJob(db, job->info);
    ScheduleNextTry(db, jobId);
  });
  if (removed) RemoveSpoolFiles({jobId});
}

// A pipe port's server that is reloading closes the connections it has not served yet and is
// back a moment later: the job is offered again a few times before it counts as not taken.
// While every instance of the pipe is taken (its server busy with other jobs), the delivery waits
// for one to listen, as long as the pipe's default time-out lets it; that costs no try. The status
// says why the last try failed, unless a server took the data and did not confirm: that explains
// the failure, its absence or a taken pipe a moment later does not.
bool SendToServedPipe(const std::wstring& port, int dataFd, std::wstring& problem) {
  DWORD pause = kFirstRetryPause;
  bool notKept = false;
  for (int attempt = 1;;) {
    std::wstring reason;
    const PipeOffer offer = SendToPipePort(port, dataFd, reason);
    if (offer == PipeOffer::Kept) return true;
    if (!notKept || offer == PipeOffer::NotKept) problem = reason;
    notKept = notKept || offer == PipeOffer::NotKept;
    const bool instanceFreed = offer == PipeOffer::Busy && WaitNamedPipeW(port, NMPWAIT_USE_DEFAULT_WAIT);
    if ((!instanceFreed && attempt == kPipeAttempts) || lseek(dataFd, 0, SEEK_SET) != 0) return false;
    if (instanceFreed) continue;
    Sleep(pause);
    pause *= 2;
    ++attempt;
  }
}

void Deliveries::Deliver(DWORD jobId) {
  const auto queued = PortOf(jobId);
  if (!queued) return;
  const std::lock_guard turn(PortTurn(*queued));
  if (startingStopped) return;
  const auto port = Claim(jobId);
  if (!port) return;
  UniqueFd data = OpenSpoolFile(jobId);
  if (!data.Valid()) {
    Finish(jobId, false, L"The job's data cannot be read: " + ErrnoText(errno));
    return;
  }
  std::wstring problem;
  const bool delivered = IsPipePath(*port) ? SendToServedPipe(*port, data.Get(), problem)
                                           : WriteToFilePort(*port, jobId, data.Get(), problem);
  data.Reset();
  Finish(jobId, delivered, problem);
}

}  // namespace

void HandToPort(DWORD jobId) {
  // A new thread starts with the identity of the thread that makes it: the delivery is the
  // process's, also when the job was printed by a thread acting as another account.
  const ActAsProcess spooler;
  TheDeliveries().Start(jobId);
}

std::wstring ErrorText(DWORD error) {
  std::wstring text;
  if (!FormatSystemMessage(error, text)) return L"error " + std::to_wstring(error);
  const auto lineBreak = text.find(L"\r\n");
  if (lineBreak != std::wstring::npos) text.erase(lineBreak);
  return text;
}

std::wstring ErrnoText(int err) { return ErrorText(Win32ErrorFromErrno(err)); }

}  // namespace platform::spooler

void platform::WaitForJobDeliveries() { spooler::TheDeliveries().WaitAll(); }

void platform::StopStartingJobDeliveries() { spooler::startingStopped = true; }
