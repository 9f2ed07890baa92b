#pragma once
// Job rows of the spooler's tables. Runs inside a spooler transaction.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "platform/spooler/records.h"

namespace platform::spooler {

struct JobRecord {
  std::int64_t printerId = 0;
  JOB_INFO_2W info;          // with the printer's name and the job's place in its queue
  DWORD deliverer = 0;       // the process handing the job to its port while it prints
  bool deliveryCut = false;  // printing when its sending process ended (it reads as failed)
  DWORD tries = 0;           // the deliveries to its port that failed
  std::int64_t nextTry = 0;  // when a failed job is due to go again, in ms since 1970 (UTC)
};

// Each job names the process that is to hand it to its port (the one that printed it, or the
// last to resume or restart it), by its pid and start time, so that a later process with the
// same pid cannot stand in for it. A job whose process has ended before its delivery did, while
// it was spooling, waiting for its port (its printer not paused) or printing, will never be
// delivered by it: a spooling one is cancelled, the others read back as failed
// (JOB_STATUS_ERROR), so that they are sent again or cancelled.

// The job's place in its queue costs a count of the jobs before it: a caller that does not show
// the record leaves it uncounted (0).
enum class JobPlace { Counted, Uncounted };
std::optional<JobRecord> LoadJob(sqlite3* db, DWORD jobId, JobPlace place = JobPlace::Counted);
std::vector<JobRecord> PrinterJobs(sqlite3* db, std::int64_t printerId);  // in queue order
// The jobs of the printer that read as failed (JOB_STATUS_ERROR), in queue order, without their
// place in it (Position 0); paused, spooling and cancelled jobs are not read.
std::vector<JobRecord> FailedJobs(sqlite3* db, std::int64_t printerId);

// Stores a new job for the printer, submitted now, spooled and to be delivered by this process;
// returns its id.
DWORD InsertJob(sqlite3* db, std::int64_t printerId, const JOB_INFO_2W& job);
// Marks the printer's printing job as taken by its port's server (printing and printed, without
// error or status text), writing nothing else of it; false when the printer holds no such job.
bool MarkJobSent(sqlite3* db, std::int64_t printerId, DWORD jobId);
// Writes the fields that change during a job's life: document, user, machine and notify names,
// settings, status and its text, priority, times, pages and size.
void UpdateJob(sqlite3* db, const JOB_INFO_2W& job);
// Counts a failed delivery of the job and makes it due again after a pause that grows with each
// failed try: 2 s after the first, twice as long after each next, at most a minute.
void ScheduleNextTry(sqlite3* db, DWORD jobId);
// Makes this process the one to hand the job to its port.
void SendFromThisProcess(sqlite3* db, DWORD jobId);
// Marks the job as going to its port from this process.
void MarkPrinting(sqlite3* db, JOB_INFO_2W& job);
void DeleteJobRow(sqlite3* db, DWORD jobId);
// The jobs whose process has ended while they were still spooling (their data will never be
// whole) or after their port's server had taken them (JOB_STATUS_PRINTED: sending them again
// would run them twice).
std::vector<DWORD> AbandonedJobs(sqlite3* db);
// Deletes the job, unless it is going to its port: that one is marked JOB_STATUS_DELETING
// and goes when its delivery ends. True when the job was deleted.
bool CancelJob(sqlite3* db, JOB_INFO_2W& job);
// The jobs of the printer, in queue order, that wait only for their port: spooled, neither
// paused nor failed nor on their way already. (Read while the printer is paused, as it is
// resumed, none has failed for want of its process.)
std::vector<DWORD> WaitingJobs(sqlite3* db, std::int64_t printerId);
// The printing jobs of the printer, in queue order, each with the process recorded as handing it
// to its port (its liveness unchecked): read through the index of printing jobs, so the cost
// does not grow with the jobs that wait.
struct PrintingJob {
  DWORD id = 0;
  DWORD deliverer = 0;
};
std::vector<PrintingJob> PrintingJobs(sqlite3* db, std::int64_t printerId);
bool HoldsJobs(sqlite3* db, std::int64_t printerId);
// The ids of every job of the spooler.
std::set<DWORD> JobIds(sqlite3* db);
// Cancels every job of the printer; returns the ids of those deleted.
std::vector<DWORD> CancelPrinterJobs(sqlite3* db, std::int64_t printerId);

}  // namespace platform::spooler
