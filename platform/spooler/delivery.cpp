#include "platform/spooler/delivery.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/accounts/impersonation.h"
#include "platform/clock.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"
#include "platform/spooler/delivery_queue.h"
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
constexpr DWORD kFirstBusyPause = 10;
constexpr DWORD kLongestBusyPause = 500;
// Threads that deliver jobs at most, each to a port of its own: however many jobs wait for a
// port that keeps them waiting (a flood of connections to it), the process holds these at most.
constexpr std::size_t kMostDeliveryThreads = 8;

std::atomic<bool> startingStopped{false};

void Finish(DWORD jobId, bool delivered, const std::wstring& problem);
void Deliver(DWORD jobId);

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

// A process that ends while its jobs go to their ports waits for them, so that no job is
// left half delivered.
struct WaitAtExit {
  ~WaitAtExit();
};

DeliveryQueue& TheDeliveries() {
  // Never destroyed: its threads may still use it while statics end.
  static auto* deliveries = new DeliveryQueue(
      DeliveryQueue::Road{
          .portOf = &PortOf,
          .deliver = &Deliver,
          .leftWithoutThread =
              [](DWORD jobId) { Finish(jobId, false, L"No thread could be started to send the job to its port."); }},
      kMostDeliveryThreads);
  static WaitAtExit waitAtExit;
  return *deliveries;
}

WaitAtExit::~WaitAtExit() { TheDeliveries().WaitAll(); }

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
// While the pipe is served but every instance is taken (its server busy with other jobs), or the
// server holds as many connections as it may (a flood of them), the delivery waits for its turn,
// however long that lasts; that costs no try. The status says why the last try failed, unless a
// server took the data and did not confirm: that explains the failure, its absence or a taken
// pipe a moment later does not.
bool SendToServedPipe(const std::wstring& port, int dataFd, std::wstring& problem) {
  DWORD pause = kFirstRetryPause;
  DWORD busyPause = kFirstBusyPause;
  bool notKept = false;
  for (int attempt = 1;;) {
    std::wstring reason;
    const PipeOffer offer = SendToPipePort(port, dataFd, reason);
    if (offer == PipeOffer::Kept) return true;
    if (!notKept || offer == PipeOffer::NotKept) problem = reason;
    notKept = notKept || offer == PipeOffer::NotKept;
    const bool busy = offer == PipeOffer::Busy;
    if ((!busy && attempt == kPipeAttempts) || lseek(dataFd, 0, SEEK_SET) != 0) return false;
    if (busy) {
      // A process that has stopped sending jobs (the service stopping) does not wait for its
      // turn: the job stays queued, to be sent at the next start.
      if (startingStopped) return false;
      // A wait that the server refuses (it holds as many connections as it may) is made again
      // after a pause, so that the delivery does not add to the flood.
      if (WaitNamedPipeW(port, NMPWAIT_USE_DEFAULT_WAIT)) {
        busyPause = kFirstBusyPause;
      } else {
        Sleep(busyPause);
        busyPause = std::min(2 * busyPause, kLongestBusyPause);
      }
      continue;
    }
    Sleep(pause);
    pause *= 2;
    ++attempt;
  }
}

// On the thread that the queue gives the port the job was queued for: no other job of this
// process goes to that port meanwhile.
void Deliver(DWORD jobId) {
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
  TheDeliveries().Add(jobId);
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
