// Documents: a job is spooled between StartDocPrinterW and EndDocPrinter, then goes to its port.
#include <unistd.h>

#include "platform/accounts/impersonation.h"
#include "platform/files/descriptor_io.h"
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

std::wstring ChosenDatatype(const DOC_INFO_1W& document, const PrinterHandle& handle, const PrinterRecord& printer) {
  if (!document.pDatatype.empty()) return document.pDatatype;
  if (!handle.Datatype().empty()) return handle.Datatype();
  return printer.info.pDatatype;
}

JOB_INFO_2W NewJob(const DOC_INFO_1W& document, const PrinterHandle& handle, const PrinterRecord& printer,
                   std::wstring datatype, std::wstring user) {
  JOB_INFO_2W job;
  job.pDocument = document.pDocName;
  job.pUserName = std::move(user);
  job.pMachineName = CallingMachineName();
  job.pNotifyName = job.pUserName;
  job.pDatatype = std::move(datatype);
  job.pPrintProcessor = printer.info.pPrintProcessor;
  job.pParameters = printer.info.pParameters;
  job.pDriverName = printer.info.pDriverName;
  job.pDevMode = handle.Settings() ? handle.Settings() : printer.info.pDevMode;
  job.route = document.route;
  job.Status = JOB_STATUS_SPOOLING;
  job.Priority = DEF_PRIORITY;
  return job;
}

// Runs the step on the handle's open document; ERROR_SPL_NO_STARTDOC when none is open.
template <typename Step>
BOOL OnDocument(HANDLE printer, Step step) {
  const auto handle = LookupPrinterHandle(printer);
  if (!handle) return 0;
  std::lock_guard guard(handle->documentLock);
  if (!handle->document) return Fail(ERROR_SPL_NO_STARTDOC, 0);
  return step(*handle->document) ? 1 : 0;
}

// Takes the handle's open document from it; false with the last error when it has none.
bool TakeDocument(HANDLE printer, OpenDocument& document) {
  const auto handle = LookupPrinterHandle(printer);
  if (!handle) return false;
  std::lock_guard guard(handle->documentLock);
  if (!handle->document) return Fail(ERROR_SPL_NO_STARTDOC, false);
  document = std::move(*handle->document);
  handle->document.reset();
  return true;
}

// Removes a job that is not to be printed, with its data. The data goes first: on a full disk
// that makes the room the store needs to let the job go.
bool DropJob(DWORD jobId) {
  RemoveSpoolFiles({jobId});
  return SpoolerWrite([&](sqlite3* db) { DeleteJobRow(db, jobId); });
}

}  // namespace

DWORD StartDocPrinterW(HANDLE printer, DWORD level, const DOC_INFO_1W* document) {
  if (level != 1) return Fail(ERROR_INVALID_LEVEL, 0u);
  if (document == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0u);
  for (const std::wstring& printerName : document->route) {
    if (!IsValidPrinterName(printerName)) return Fail(ERROR_INVALID_PARAMETER, 0u);
  }
  // Output to a file of the caller's choice is not offered: a job goes to its printer's port.
  if (!document->pOutputFile.empty()) return Fail(ERROR_NOT_SUPPORTED, 0u);
  // A thread that acts as another account prints for its process, in the account's name.
  std::wstring user = CallingUserName();
  const ActAsProcess spooler;
  // Only administrators print: what others could do with a job's data and the shared store
  // could not be kept from the jobs of everyone else.
  if (!IsPrinterAdministrator()) return Fail(ERROR_ACCESS_DENIED, 0u);
  const auto handle = LookupPrinterHandle(printer);
  if (!handle) return 0;
  std::lock_guard guard(handle->documentLock);
  if (handle->document) return Fail(ERROR_INVALID_PARAMETER, 0u);
  DWORD jobId = 0;
  if (!OnPrinter(printer, true, [&](sqlite3* db, PrinterHandle& owner, const PrinterRecord& record) {
        const std::wstring datatype = ChosenDatatype(*document, owner, record);
        if (!IsSupportedDatatype(datatype)) Refuse(ERROR_INVALID_DATATYPE);
        jobId = InsertJob(db, record.id, NewJob(*document, owner, record, datatype, user));
      })) {
    return 0;
  }
  UniqueFd spoolFile = CreateSpoolFile(jobId);
  if (!spoolFile.Valid()) {
    const DWORD error = GetLastError();
    DropJob(jobId);
    return Fail(error, 0u);
  }
  handle->document = OpenDocument{jobId, std::move(spoolFile)};
  return jobId;
}

BOOL StartPagePrinter(HANDLE printer) {
  return OnDocument(printer, [](OpenDocument& document) {
    document.pageOpen = true;
    return true;
  });
}

BOOL WritePrinter(HANDLE printer, const void* data, DWORD size, DWORD* written) {
  if (written != nullptr) *written = 0;
  return OnDocument(printer, [&](OpenDocument& document) {
    if (!WriteWhole(document.spoolFile.Get(), data, size)) {
      if (document.writeError == ERROR_SUCCESS) document.writeError = GetLastError();
      return false;
    }
    document.size += size;
    if (written != nullptr) *written = size;
    return true;
  });
}

BOOL EndPagePrinter(HANDLE printer) {
  return OnDocument(printer, [](OpenDocument& document) {
    if (document.pageOpen) ++document.pages;
    document.pageOpen = false;
    return true;
  });
}

BOOL EndDocPrinter(HANDLE printer) {
  OpenDocument document;
  if (!TakeDocument(printer, document)) return 0;
  if (document.pageOpen) ++document.pages;
  if (document.writeError == ERROR_SUCCESS && fsync(document.spoolFile.Get()) != 0)
    document.writeError = FailWithErrno();
  document.spoolFile.Reset();
  // A job whose data was not kept whole is not printed at all.
  if (document.writeError != ERROR_SUCCESS) {
    DropJob(document.jobId);
    return Fail(document.writeError, 0);
  }
  bool cancelled = false;
  bool held = false;
  const bool stored = SpoolerWrite([&](sqlite3* db) {
    auto job = LoadJob(db, document.jobId, JobPlace::Uncounted);
    if (!job) {  // cancelled or purged while it spooled
      cancelled = true;
      return;
    }
    job->info.Status &= ~JOB_STATUS_SPOOLING;
    job->info.TotalPages = document.pages;
    job->info.Size = static_cast<DWORD>(document.size);
    held = (job->info.Status & JOB_STATUS_PAUSED) != 0;
    UpdateJob(db, job->info);
  });
  if (cancelled) RemoveSpoolFiles({document.jobId});
  if (!stored) return 0;
  if (!cancelled && !held) HandToPort(document.jobId);
  return 1;
}

BOOL AbortPrinter(HANDLE printer) {
  OpenDocument document;
  if (!TakeDocument(printer, document)) return 0;
  document.spoolFile.Reset();
  return DropJob(document.jobId) ? 1 : 0;
}

}  // namespace platform
