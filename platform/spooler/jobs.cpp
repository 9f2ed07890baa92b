// Jobs: enumerate, read, change, pause, resume and cancel.
#include <optional>

#include "platform/last_error.h"
#include "platform/spooler/delivery.h"
#include "platform/spooler/job_table.h"
#include "platform/spooler/names.h"
#include "platform/spooler/printer_handle.h"
#include "platform/spooler/spool_files.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_store.h"

namespace platform {

using namespace spooler;

namespace {

JOB_INFO_1W Level1(const JOB_INFO_2W& job) {
  JOB_INFO_1W brief;
  brief.JobId = job.JobId;
  brief.pPrinterName = job.pPrinterName;
  brief.pMachineName = job.pMachineName;
  brief.pUserName = job.pUserName;
  brief.pDocument = job.pDocument;
  brief.pDatatype = job.pDatatype;
  brief.pStatus = job.pStatus;
  brief.Status = job.Status;
  brief.Priority = job.Priority;
  brief.Position = job.Position;
  brief.TotalPages = job.TotalPages;
  brief.PagesPrinted = job.PagesPrinted;
  brief.Submitted = job.Submitted;
  return brief;
}

JobRecord PrinterJob(sqlite3* db, const PrinterRecord& printer, DWORD jobId, JobPlace place) {
  auto job = LoadJob(db, jobId, place);
  if (!job || job->printerId != printer.id) Refuse(ERROR_INVALID_PARAMETER);
  return std::move(*job);
}

// The changes of a level-2 record that SetJobW makes.
void ApplyRecord(JOB_INFO_2W& job, const JOB_INFO_2W& changed, bool administrator) {
  if (changed.Priority < MIN_PRIORITY || changed.Priority > MAX_PRIORITY) Refuse(ERROR_INVALID_PARAMETER);
  // Who printed a job, and from which machine, is the spooler's record; only an administrator
  // may restate it (as a print server does for the jobs its clients send).
  const bool restated = changed.pUserName != job.pUserName || changed.pMachineName != job.pMachineName;
  if (restated && !administrator) Refuse(ERROR_ACCESS_DENIED);
  job.pDocument = changed.pDocument;
  job.pUserName = changed.pUserName;
  job.pMachineName = changed.pMachineName;
  job.pNotifyName = changed.pNotifyName;
  job.pStatus = changed.pStatus;
  job.Priority = changed.Priority;
  job.StartTime = changed.StartTime;
  job.UntilTime = changed.UntilTime;
  if (changed.pDevMode) job.pDevMode = changed.pDevMode;
}

}  // namespace

BOOL EnumJobsW(HANDLE printer, DWORD firstJob, DWORD noJobs, std::vector<JOB_INFO_2W>& jobs) {
  jobs.clear();
  return OnPrinter(printer, false, [&](sqlite3* db, PrinterHandle&, const PrinterRecord& record) {
    auto all = PrinterJobs(db, record.id);
    for (std::size_t i = firstJob; i < all.size() && jobs.size() < noJobs; ++i) jobs.push_back(std::move(all[i].info));
  });
}

BOOL EnumJobsW(HANDLE printer, DWORD firstJob, DWORD noJobs, std::vector<JOB_INFO_1W>& jobs) {
  jobs.clear();
  std::vector<JOB_INFO_2W> full;
  if (!EnumJobsW(printer, firstJob, noJobs, full)) return 0;
  for (const auto& job : full) jobs.push_back(Level1(job));
  return 1;
}

BOOL GetJobW(HANDLE printer, DWORD jobId, JOB_INFO_2W& job) {
  return OnPrinter(printer, false, [&](sqlite3* db, PrinterHandle&, const PrinterRecord& record) {
    job = PrinterJob(db, record, jobId, JobPlace::Counted).info;
  });
}

BOOL FindJobDeliveredBy(HANDLE printer, DWORD processId, std::optional<JOB_INFO_2W>& job, bool& mayCome) {
  job.reset();
  mayCome = false;
  const auto handle = LookupPrinterHandle(printer);
  if (!handle) return 0;
  // A port's server asks for each job it takes: the printer's id is all the search needs of it,
  // and the jobs left by ended processes (spooling or printed, never printing) do not change
  // what it finds, so they are left to other calls.
  return SpoolerLookup([&](sqlite3* db) {
    const std::int64_t printerId = handle->PrinterId();
    if (!PrinterExists(db, printerId)) Refuse(ERROR_INVALID_PRINTER_NAME);
    const std::vector<PrintingJob> printing = PrintingJobs(db, printerId);
    for (const PrintingJob& candidate : printing) {
      if (processId != 0 && candidate.deliverer != processId) continue;
      // Only the job at hand has its sender looked at: a job whose sender has ended reads as
      // failed, and no process that came after it with its pid delivers it.
      auto found = LoadJob(db, candidate.id);
      if (found && found->deliverer != 0) {
        job = std::move(found->info);
        return;
      }
    }
    mayCome = printing.empty() && HoldsJobs(db, printerId);
  });
}

BOOL EnumJobRetries(HANDLE printer, std::vector<JOB_RETRY>& jobs) {
  jobs.clear();
  return OnPrinter(printer, false, [&](sqlite3* db, PrinterHandle&, const PrinterRecord& record) {
    for (const auto& job : FailedJobs(db, record.id)) {
      jobs.push_back({job.info.JobId, job.info.Status, job.tries,
                      std::chrono::system_clock::time_point(std::chrono::milliseconds(job.nextTry))});
    }
  });
}

BOOL GetJobW(HANDLE printer, DWORD jobId, JOB_INFO_1W& job) {
  JOB_INFO_2W full;
  if (!GetJobW(printer, jobId, full)) return 0;
  job = Level1(full);
  return 1;
}

BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, const JOB_INFO_2W* job, DWORD command) {
  // The port's server marks each job it takes while its port waits: an administrator's mark
  // writes the status alone, with no read of the printer or the job.
  if (level == 0 && command == JOB_CONTROL_SENT_TO_PRINTER) {
    const auto handle = LookupPrinterHandle(printer);
    if (!handle) return 0;
    if (handle->Grants(PRINTER_ACCESS_ADMINISTER)) {
      return SpoolerWrite([&](sqlite3* db) {
               if (!MarkJobSent(db, handle->PrinterId(), jobId)) Refuse(ERROR_INVALID_PARAMETER);
             })
                 ? 1
                 : 0;
    }
  }
  bool deliver = false;
  bool removed = false;
  const bool done = OnPrinter(printer, true, [&](sqlite3* db, PrinterHandle& handle, const PrinterRecord& record) {
    const JobRecord found = PrinterJob(db, record, jobId, JobPlace::Uncounted);
    JOB_INFO_2W current = found.info;
    const bool administrator = handle.Grants(PRINTER_ACCESS_ADMINISTER);
    if (!administrator && current.pUserName != CallingUserName()) Refuse(ERROR_ACCESS_DENIED);
    if (level == 2) {
      if (job == nullptr) Refuse(ERROR_INVALID_PARAMETER);
      ApplyRecord(current, *job, administrator);
    } else if (level != 0) {
      Refuse(ERROR_INVALID_LEVEL);
    } else if (command == 0) {
      Refuse(ERROR_INVALID_PARAMETER);
    }
    switch (command) {
      case 0:
        break;
      case JOB_CONTROL_PAUSE:
        current.Status |= JOB_STATUS_PAUSED;
        break;
      case JOB_CONTROL_RESUME:
        current.Status &= ~JOB_STATUS_PAUSED;
        // A spooled job that waits, or failed at its port, goes (again) to its port.
        deliver = (current.Status & (JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING)) == 0;
        break;
      case JOB_CONTROL_RESTART:
        // A job that failed at its port goes to it again; one on its way already is left to it.
        if ((current.Status & (JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING)) != 0) break;
        current.Status &= ~JOB_STATUS_ERROR;
        current.pStatus.clear();
        deliver = (current.Status & JOB_STATUS_PAUSED) == 0;
        break;
      case JOB_CONTROL_SENT_TO_PRINTER:
        // The port's server has the job, also when its sending process has ended meanwhile: the
        // job leaves the queue once that process has ended without hearing so, rather than go to
        // the port a second time.
        if ((current.Status & JOB_STATUS_PRINTING) == 0 && !found.deliveryCut) Refuse(ERROR_INVALID_PARAMETER);
        current.Status = (current.Status & ~JOB_STATUS_ERROR) | JOB_STATUS_PRINTING | JOB_STATUS_PRINTED;
        current.pStatus.clear();
        break;
      case JOB_CONTROL_CANCEL:
      case JOB_CONTROL_DELETE:
        removed = CancelJob(db, current);
        return;
      default:
        Refuse(ERROR_INVALID_PARAMETER);
    }
    UpdateJob(db, current);
    if (deliver) SendFromThisProcess(db, jobId);
  });
  if (done && removed) RemoveSpoolFiles({jobId});
  if (done && deliver) HandToPort(jobId);
  return done;
}

}  // namespace platform
