/*
 * Reads and writes print job rows of spool_jobs, joined to their printer, and turns them into
 * JobRecord values. Every read goes through ReadRow, which checks printing and waiting jobs
 * against their recorded sender, identified by pid and start time. When that sender has ended,
 * ReadRow rewrites the status in the returned record only, not in the row. A Senders cache lives
 * for one query, so each distinct sender is asked about once. The writers set status bits, the
 * retry schedule and the delivering process. Every function works through the caller's sqlite3
 * handle.
 */
#include "platform/spooler/job_table.h"

#include <chrono>
#include <ctime>
#include <map>
#include <utility>

#include "platform/services/process_watch.h"
#include "platform/spooler/names.h"
#include "platform/spooler/settings_text.h"
#include "platform/spooler/spooler_store.h"
#include "platform/store.h"

namespace platform::spooler {

namespace {

// The job's place in its queue is counted for one job, and numbered along a whole queue read.
#define VELLORAN_SELECT_JOBS(position)                                                                         \
  "SELECT j.id, j.printer_id, p.name, j.machine_name, j.user_name, j.document, j.notify_name, j.datatype, "    \
  "j.print_processor, j.parameters, j.driver_name, j.settings, j.status_text, j.status, j.priority, " position \
  ", j.start_time, j.until_time, j.total_pages, j.size, j.submitted, j.pages_printed, j.deliverer, "           \
  "j.deliverer_start, p.status, j.tries, j.next_try, j.route "                                                 \
  "FROM spool_jobs j JOIN spool_printers p ON p.id = j.printer_id "
// The place is the number of the printer's jobs with an id no greater than this one. For ids 4, 7
// and 9 on one printer, job 7 gets 2.
constexpr const char* kSelectOne = VELLORAN_SELECT_JOBS(
    "(SELECT COUNT(*) FROM spool_jobs k WHERE k.printer_id = j.printer_id AND k.id <= j.id)") "WHERE j.id = ?1";
// This query puts 0 in the place column, which skips the count.
constexpr const char* kSelectOneUnplaced = VELLORAN_SELECT_JOBS("0") "WHERE j.id = ?1";
// ROW_NUMBER numbers the whole queue in one pass and gives the same places the per-job count
// would.
constexpr const char* kSelectQueue =
    VELLORAN_SELECT_JOBS("ROW_NUMBER() OVER (ORDER BY j.id)") "WHERE j.printer_id = ?1 ORDER BY j.id";
// A job whose sender has ended reads as failed while its row still says it is printing or waits
// for it; a paused, spooling or cancelled one never does.
constexpr const char* kSelectMayHaveFailed =
    VELLORAN_SELECT_JOBS("0") "WHERE j.printer_id = ?1 AND j.status & ?2 = 0 ORDER BY j.id";
#undef VELLORAN_SELECT_JOBS

// These milliseconds since the epoch feed the submitted and next_try columns.
std::int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The value is split into whole seconds and a remainder. For example, 1234 ms becomes 1 s, which
// gmtime_r turns into UTC parts, plus 234 ms.
SYSTEMTIME UniversalTime(std::int64_t milliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return SystemTimeFromParts(parts, static_cast<unsigned>(milliseconds % 1000));
}

// Whether the senders of the rows read still run, asked of the system once for each sender of
// a reading: the many jobs of one sender (a service sending its backlog) cost one look.
class Senders {
 public:
  // The start time must sit in the column right after the pid: 22 and 23 in the job queries, 1 and
  // 2 in AbandonedJobs.
  bool IsRunning(const Statement& row, int pidColumn) {
    const ProcessIdentity sender{static_cast<pid_t>(row.Int(pidColumn)),
                                 static_cast<std::uint64_t>(row.Int(pidColumn + 1))};
    const auto key = std::make_pair(sender.pid, sender.startTime);
    auto known = running_.find(key);
    if (known == running_.end()) known = running_.emplace(key, IsWatchedProcessRunning(sender)).first;
    return known->second;
  }

 private:
  // The key is pid and start time, so a later process reusing a pid is a different key.
  std::map<std::pair<pid_t, std::uint64_t>, bool> running_;
};

// A job that its process still has to hand to its port: one in a paused printer waits for the
// printer's resumption instead, which delivers it from the resuming process.
bool AwaitsItsSender(const JOB_INFO_2W& job, DWORD printerStatus) {
  // A job counts as waiting for its sender only when none of these bits is set and its printer is
  // not paused.
  const DWORD elsewhere =
      JOB_STATUS_PAUSED | JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING | JOB_STATUS_DELETING | JOB_STATUS_ERROR;
  return (job.Status & elsewhere) == 0 && (printerStatus & PRINTER_STATUS_PAUSED) == 0;
}

// The 64-bit column value is narrowed to DWORD.
DWORD Number(const Statement& row, int column) { return static_cast<DWORD>(row.Int(column)); }

// A route is kept as its printers' names between commas, which no printer's name holds.
std::string RouteText(const std::vector<std::wstring>& route) {
  // For example, {"A", "B"} becomes "A,B", and an empty route becomes "".
  std::wstring text;
  for (const std::wstring& printer : route) text += (text.empty() ? L"" : L",") + printer;
  return Narrow(text);
}

std::vector<std::wstring> RouteFromText(const std::string& text) {
  // Empty text gives no printers without calling SplitPortList.
  if (text.empty()) return {};
  return SplitPortList(Wide(text));
}

// The column indexes follow VELLORAN_SELECT_JOBS: 22 and 23 hold the sender, 24 the printer's
// status, 25 to 27 the tries, next try and route.
JobRecord ReadRow(const Statement& row, Senders& senders) {
  JobRecord record;
  JOB_INFO_2W& job = record.info;
  job.JobId = Number(row, 0);
  record.printerId = row.Int(1);
  job.pPrinterName = Wide(row.Text(2));
  job.pMachineName = Wide(row.Text(3));
  job.pUserName = Wide(row.Text(4));
  job.pDocument = Wide(row.Text(5));
  job.pNotifyName = Wide(row.Text(6));
  job.pDatatype = Wide(row.Text(7));
  job.pPrintProcessor = Wide(row.Text(8));
  job.pParameters = Wide(row.Text(9));
  job.pDriverName = Wide(row.Text(10));
  // A NULL settings column leaves pDevMode empty; BindSettings writes NULL for the same case.
  if (!row.IsNull(11)) job.pDevMode = SettingsFromText(row.Text(11), job.pPrinterName);
  job.pStatus = Wide(row.Text(12));
  job.Status = Number(row, 13);
  job.Priority = Number(row, 14);
  job.Position = Number(row, 15);
  job.StartTime = Number(row, 16);
  job.UntilTime = Number(row, 17);
  job.TotalPages = Number(row, 18);
  job.Size = Number(row, 19);
  job.Submitted = UniversalTime(row.Int(20));
  job.PagesPrinted = Number(row, 21);
  record.tries = Number(row, 25);
  record.nextTry = row.Int(26);
  job.route = RouteFromText(row.Text(27));
  const bool printing = (job.Status & JOB_STATUS_PRINTING) != 0;
  // Jobs that are neither printing nor waiting for their sender skip the process lookup entirely.
  if (!printing && !AwaitsItsSender(job, Number(row, 24))) return record;
  if (senders.IsRunning(row, 22)) {
    // deliverer is filled only for a printing job whose sender still runs; it stays 0 otherwise.
    if (printing) record.deliverer = Number(row, 22);
  } else {
    // Only the returned record changes here; the stored row keeps its status. A printing job that
    // lost its sender is flagged deliveryCut.
    record.deliveryCut = printing;
    job.Status = (job.Status & ~(JOB_STATUS_PRINTING | JOB_STATUS_DELETING)) | JOB_STATUS_ERROR;
    job.pStatus = L"The job's delivery to its port was interrupted.";
  }
  return record;
}

void BindSettings(Statement& statement, int index, const std::optional<DEVMODEW>& settings) {
  if (settings) {
    statement.Bind(index, SettingsToText(*settings));
  } else {
    statement.BindNull(index);
  }
}

}  // namespace

std::optional<JobRecord> LoadJob(sqlite3* db, DWORD jobId, JobPlace place) {
  // Counted uses the per-job count; Uncounted places 0 in that column.
  Statement query(db, place == JobPlace::Counted ? kSelectOne : kSelectOneUnplaced);
  query.Bind(1, static_cast<std::int64_t>(jobId));
  if (!query.Step()) return std::nullopt;
  Senders senders;
  return ReadRow(query, senders);
}

std::vector<JobRecord> PrinterJobs(sqlite3* db, std::int64_t printerId) {
  Statement query(db, kSelectQueue);
  query.Bind(1, printerId);
  std::vector<JobRecord> jobs;
  Senders senders;
  while (query.Step()) jobs.push_back(ReadRow(query, senders));
  return jobs;
}

// The SQL leaves out paused, spooling and deleting rows. ReadRow then decides the rest, and a row
// kept here has ERROR set, either stored or because its sender ended.
std::vector<JobRecord> FailedJobs(sqlite3* db, std::int64_t printerId) {
  // Their places in the queue are not counted: that would cost a pass over the queue for each job.
  Statement query(db, kSelectMayHaveFailed);
  query.Bind(1, printerId)
      .Bind(2, static_cast<std::int64_t>(JOB_STATUS_PAUSED | JOB_STATUS_SPOOLING | JOB_STATUS_DELETING));
  std::vector<JobRecord> jobs;
  Senders senders;
  while (query.Step()) {
    JobRecord job = ReadRow(query, senders);
    if ((job.info.Status & JOB_STATUS_ERROR) != 0) jobs.push_back(std::move(job));
  }
  return jobs;
}

// total_pages, size and pages_printed start at 0, submitted is set to now, and the deliverer is
// this process.
DWORD InsertJob(sqlite3* db, std::int64_t printerId, const JOB_INFO_2W& job) {
  Statement insert(
      db,
      "INSERT INTO spool_jobs(printer_id, document, user_name, machine_name, notify_name, datatype, "
      "print_processor, parameters, driver_name, settings, status_text, status, priority, start_time, "
      "until_time, total_pages, size, submitted, pages_printed, deliverer, deliverer_start, route) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, 0, 0, ?16, 0, ?17, ?18, ?19)");
  insert.Bind(1, printerId)
      .Bind(2, Narrow(job.pDocument))
      .Bind(3, Narrow(job.pUserName))
      .Bind(4, Narrow(job.pMachineName))
      .Bind(5, Narrow(job.pNotifyName))
      .Bind(6, Narrow(job.pDatatype))
      .Bind(7, Narrow(job.pPrintProcessor))
      .Bind(8, Narrow(job.pParameters))
      .Bind(9, Narrow(job.pDriverName));
  BindSettings(insert, 10, job.pDevMode);
  insert.Bind(11, Narrow(job.pStatus))
      .Bind(12, static_cast<std::int64_t>(job.Status))
      .Bind(13, static_cast<std::int64_t>(job.Priority))
      .Bind(14, static_cast<std::int64_t>(job.StartTime))
      .Bind(15, static_cast<std::int64_t>(job.UntilTime))
      .Bind(16, NowMilliseconds());
  const ProcessIdentity self = ThisProcess();
  insert.Bind(17, static_cast<std::int64_t>(self.pid))
      .Bind(18, static_cast<std::int64_t>(self.startTime))
      .Bind(19, RouteText(job.route));
  insert.Run();
  // The new id is the rowid that this connection's insert just produced.
  return static_cast<DWORD>(sqlite3_last_insert_rowid(db));
}

// The UPDATE matches only a row of this printer that has the PRINTING bit set. sqlite3_changes
// then counts that row, so false means no such job.
bool MarkJobSent(sqlite3* db, std::int64_t printerId, DWORD jobId) {
  Statement mark(db,
                 "UPDATE spool_jobs SET status = (status & ~?3) | ?4, status_text = '' "
                 "WHERE id = ?1 AND printer_id = ?2 AND status & ?5 != 0");
  mark.Bind(1, static_cast<std::int64_t>(jobId))
      .Bind(2, printerId)
      .Bind(3, static_cast<std::int64_t>(JOB_STATUS_ERROR))
      .Bind(4, static_cast<std::int64_t>(JOB_STATUS_PRINTING | JOB_STATUS_PRINTED))
      .Bind(5, static_cast<std::int64_t>(JOB_STATUS_PRINTING))
      .Run();
  return sqlite3_changes(db) != 0;
}

// The printer, datatype, driver, processor, route, tries and deliverer columns are left untouched.
void UpdateJob(sqlite3* db, const JOB_INFO_2W& job) {
  Statement update(db,
                   "UPDATE spool_jobs SET document = ?1, user_name = ?2, notify_name = ?3, settings = ?4, "
                   "status_text = ?5, status = ?6, priority = ?7, start_time = ?8, until_time = ?9, "
                   "total_pages = ?10, size = ?11, pages_printed = ?12, machine_name = ?13 WHERE id = ?14");
  update.Bind(1, Narrow(job.pDocument)).Bind(2, Narrow(job.pUserName)).Bind(3, Narrow(job.pNotifyName));
  BindSettings(update, 4, job.pDevMode);
  update.Bind(5, Narrow(job.pStatus))
      .Bind(6, static_cast<std::int64_t>(job.Status))
      .Bind(7, static_cast<std::int64_t>(job.Priority))
      .Bind(8, static_cast<std::int64_t>(job.StartTime))
      .Bind(9, static_cast<std::int64_t>(job.UntilTime))
      .Bind(10, static_cast<std::int64_t>(job.TotalPages))
      .Bind(11, static_cast<std::int64_t>(job.Size))
      .Bind(12, static_cast<std::int64_t>(job.PagesPrinted))
      .Bind(13, Narrow(job.pMachineName))
      .Bind(14, static_cast<std::int64_t>(job.JobId))
      .Run();
}

// The pause is min(2000 << min(tries, 16), 60000), computed from tries before the increment. Tries
// 0, 1, 2, 3 and 4 give 2, 4, 8, 16 and 32 s, and 5 or more give 60 s. Capping the shift at 16
// keeps it at 2000 << 16 = 131072000, well inside 64 bits.
void ScheduleNextTry(sqlite3* db, DWORD jobId) {
  constexpr std::int64_t kFirstPause = 2000;
  constexpr std::int64_t kLongestPause = 60000;
  // The shift stops growing well before the longest pause would overflow it.
  Statement schedule(db,
                     "UPDATE spool_jobs SET next_try = ?1 + min(?2 << min(tries, 16), ?3), tries = tries + 1 "
                     "WHERE id = ?4");
  schedule.Bind(1, NowMilliseconds())
      .Bind(2, kFirstPause)
      .Bind(3, kLongestPause)
      .Bind(4, static_cast<std::int64_t>(jobId))
      .Run();
}

// Storing the start time with the pid lets Senders tell this process from a later one that reuses
// the pid.
void SendFromThisProcess(sqlite3* db, DWORD jobId) {
  const ProcessIdentity self = ThisProcess();
  Statement mark(db, "UPDATE spool_jobs SET deliverer = ?1, deliverer_start = ?2 WHERE id = ?3");
  mark.Bind(1, static_cast<std::int64_t>(self.pid))
      .Bind(2, static_cast<std::int64_t>(self.startTime))
      .Bind(3, static_cast<std::int64_t>(jobId))
      .Run();
}

// The status and text are written first, then the deliverer, so the row names this process as
// printing it.
void MarkPrinting(sqlite3* db, JOB_INFO_2W& job) {
  job.Status = (job.Status & ~(JOB_STATUS_ERROR | JOB_STATUS_PRINTED)) | JOB_STATUS_PRINTING;
  job.pStatus.clear();
  UpdateJob(db, job);
  SendFromThisProcess(db, job.JobId);
}

std::vector<DWORD> AbandonedJobs(sqlite3* db) {
  // As the index of unfinished jobs reads it: the cost does not grow with the jobs that wait.
  Statement query(db, "SELECT id, deliverer, deliverer_start FROM spool_jobs WHERE status & 136 != 0");
  static_assert((JOB_STATUS_SPOOLING | JOB_STATUS_PRINTED) == 136);
  std::vector<DWORD> abandoned;
  Senders senders;
  while (query.Step()) {
    // Every row in either state whose sender has ended is returned, whatever its printer.
    if (!senders.IsRunning(query, 1)) abandoned.push_back(Number(query, 0));
  }
  return abandoned;
}

void DeleteJobRow(sqlite3* db, DWORD jobId) {
  Statement remove(db, "DELETE FROM spool_jobs WHERE id = ?1");
  remove.Bind(1, static_cast<std::int64_t>(jobId)).Run();
}

// A printing job is only marked DELETING and keeps its row, so the function returns false. Any
// other job's row is deleted.
bool CancelJob(sqlite3* db, JOB_INFO_2W& job) {
  if ((job.Status & JOB_STATUS_PRINTING) != 0) {
    job.Status |= JOB_STATUS_DELETING;
    UpdateJob(db, job);
    return false;
  }
  DeleteJobRow(db, job.JobId);
  return true;
}

// ReadRow has already turned jobs with an ended sender into ERROR, so those are excluded here too.
std::vector<DWORD> WaitingJobs(sqlite3* db, std::int64_t printerId) {
  const DWORD notWaiting =
      JOB_STATUS_PAUSED | JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING | JOB_STATUS_DELETING | JOB_STATUS_ERROR;
  std::vector<DWORD> waiting;
  for (const auto& job : PrinterJobs(db, printerId)) {
    if ((job.info.Status & notWaiting) == 0) waiting.push_back(job.info.JobId);
  }
  return waiting;
}

std::vector<PrintingJob> PrintingJobs(sqlite3* db, std::int64_t printerId) {
  // The status test is written as the printing index's own condition, so that the index serves.
  Statement query(db, "SELECT id, deliverer FROM spool_jobs WHERE printer_id = ?1 AND status & 16 != 0 ORDER BY id");
  static_assert(JOB_STATUS_PRINTING == 16);
  query.Bind(1, printerId);
  std::vector<PrintingJob> printing;
  while (query.Step()) printing.push_back({Number(query, 0), Number(query, 1)});
  return printing;
}

// LIMIT 1 stops at the first row found, so one job is enough to answer.
bool HoldsJobs(sqlite3* db, std::int64_t printerId) {
  Statement query(db, "SELECT 1 FROM spool_jobs WHERE printer_id = ?1 LIMIT 1");
  query.Bind(1, printerId);
  return query.Step();
}

std::set<DWORD> JobIds(sqlite3* db) {
  Statement query(db, "SELECT id FROM spool_jobs");
  std::set<DWORD> ids;
  while (query.Step()) ids.insert(Number(query, 0));
  return ids;
}

// The statuses come through ReadRow, so a printing job whose sender ended reads as ERROR without
// PRINTING and is deleted. A job still printing under a live sender is only marked and is left out
// of the result.
std::vector<DWORD> CancelPrinterJobs(sqlite3* db, std::int64_t printerId) {
  std::vector<DWORD> deleted;
  for (auto& job : PrinterJobs(db, printerId)) {
    if (CancelJob(db, job.info)) deleted.push_back(job.info.JobId);
  }
  return deleted;
}

}  // namespace platform::spooler
