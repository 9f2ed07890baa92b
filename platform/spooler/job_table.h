#pragma once
// Job rows of the spooler's tables. Runs inside a spooler transaction.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/spooler/records.h"

namespace platform::spooler {

struct JobRecord {
  std::int64_t printerId = 0;
  JOB_INFO_2W info;     // with the printer's name and the job's place in its queue
  DWORD deliverer = 0;  // the process handing the job to its port while it prints
};

std::optional<JobRecord> LoadJob(sqlite3* db, DWORD jobId);
std::vector<JobRecord> PrinterJobs(sqlite3* db, std::int64_t printerId);  // in queue order

// Stores a new job for the printer, submitted now, spooled by this process; returns its id.
DWORD InsertJob(sqlite3* db, std::int64_t printerId, const JOB_INFO_2W& job);
// Writes the fields that change during a job's life: document, user, machine and notify names,
// settings, status and its text, priority, times, pages and size.
void UpdateJob(sqlite3* db, const JOB_INFO_2W& job);
// Marks the job as going to its port from this process. A job whose delivering process has
// ended without finishing reads back as failed (JOB_STATUS_ERROR), so that it can be resumed
// or cancelled.
void MarkPrinting(sqlite3* db, JOB_INFO_2W& job);
void DeleteJobRow(sqlite3* db, DWORD jobId);
// The jobs still spooling whose spooling process has ended: their data will never be whole.
std::vector<DWORD> AbandonedJobs(sqlite3* db);
// Deletes the job, unless it is going to its port: that one is marked JOB_STATUS_DELETING
// and goes when its delivery ends. True when the job was deleted.
bool CancelJob(sqlite3* db, JOB_INFO_2W& job);
// The jobs of the printer, in queue order, that wait only for their port: spooled, neither
// paused nor failed nor on their way already.
std::vector<DWORD> WaitingJobs(sqlite3* db, std::int64_t printerId);
// Cancels every job of the printer; returns the ids of those deleted.
std::vector<DWORD> CancelPrinterJobs(sqlite3* db, std::int64_t printerId);

}  // namespace platform::spooler
