// Printers: open, enumerate, read, change, add and delete.
#include <memory>

#include "platform/last_error.h"
#include "platform/spooler/delivery.h"
#include "platform/spooler/job_table.h"
#include "platform/spooler/names.h"
#include "platform/spooler/printer_handle.h"
#include "platform/spooler/printer_table.h"
#include "platform/spooler/spool_files.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_store.h"

namespace platform {

using namespace spooler;

namespace {

// Access beyond printing and reading the security of the printer changes it.
bool AsksToAdminister(DWORD access) { return (access & ~(PRINTER_ACCESS_USE | READ_CONTROL)) != 0; }

}  // namespace

// When no defaults are given, or DesiredAccess is 0, the handle gets PRINTER_ACCESS_USE only. The
// handle holds the printer's row id, not its name.
BOOL OpenPrinterW(const std::wstring& printerName, HANDLE* printer, const PRINTER_DEFAULTSW* defaults) {
  if (printer == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  *printer = nullptr;
  const DWORD asked = defaults != nullptr ? defaults->DesiredAccess : 0;
  // Example: DesiredAccess 0 gives PRINTER_ACCESS_USE, which AsksToAdminister does not count as
  // administration.
  const DWORD access = asked != 0 ? asked : PRINTER_ACCESS_USE;
  // Refused before the name is looked up, so that whoever may not change printers does not
  // learn which exist either.
  if (AsksToAdminister(access) && !IsPrinterAdministrator()) return Fail(ERROR_ACCESS_DENIED, 0);
  std::wstring datatype;
  std::optional<DEVMODEW> settings;
  if (defaults != nullptr) {
    // An empty data type is allowed and stays empty on the handle.
    if (!defaults->pDatatype.empty() && !IsSupportedDatatype(defaults->pDatatype)) {
      return Fail(ERROR_INVALID_DATATYPE, 0);
    }
    datatype = defaults->pDatatype;
    settings = defaults->pDevMode;
  }
  // A name that points at another machine is refused as an invalid printer name.
  const auto local = LocalPrinterName(printerName);
  if (!local) return Fail(ERROR_INVALID_PRINTER_NAME, 0);
  std::optional<std::int64_t> id;
  // If the lookup fails, its own error is left as the last error.
  if (!SpoolerLookup([&](sqlite3* db) {
        if (const auto found = FindPrinter(db, *local)) id = found->id;
      })) {
    return 0;
  }
  // A local name that no row matches.
  if (!id) return Fail(ERROR_INVALID_PRINTER_NAME, 0);
  *printer = RegisterHandle(std::make_shared<PrinterHandle>(*id, access, datatype, settings));
  return 1;
}

// The lock is held only while the flag is read. EndDocPrinter's result is ignored, so the handle
// is closed even if ending the document fails.
BOOL ClosePrinter(HANDLE printer) {
  const auto handle = LookupPrinterHandle(printer);
  if (!handle) return 0;
  bool documentOpen;
  {
    std::lock_guard guard(handle->documentLock);
    documentOpen = handle->document.has_value();
  }
  if (documentOpen) EndDocPrinter(printer);
  return CloseHandle(printer);
}

BOOL EnumPrintersW(DWORD flags, const wchar_t* name, std::vector<PRINTER_INFO_2W>& printers) {
  printers.clear();
  // Without PRINTER_ENUM_LOCAL the call succeeds with an empty list, before the server name is
  // checked at all.
  if ((flags & PRINTER_ENUM_LOCAL) == 0) return 1;
  if (!IsLocalServer(name)) return Fail(ERROR_INVALID_NAME, 0);
  return SpoolerRead([&](sqlite3* db) {
    for (auto& record : AllPrinters(db)) printers.push_back(std::move(record.info));
  });
}

// Takes no server name and checks no rights.
BOOL EnumPrintersWithJobsW(std::vector<PRINTER_INFO_2W>& printers) {
  printers.clear();
  return SpoolerRead([&](sqlite3* db) {
    for (auto& record : PrintersWithJobs(db)) printers.push_back(std::move(record.info));
  });
}

BOOL EnumPrinterNamesOnPortW(const std::wstring& port, std::vector<std::wstring>& printerNames) {
  printerNames.clear();
  return SpoolerLookup([&](sqlite3* db) { printerNames = PrinterNamesOnPort(db, port); });
}

BOOL GetPrinterW(HANDLE printer, PRINTER_INFO_2W& info) {
  // The info is copied from the row loaded in this transaction, so cJobs is current.
  return OnPrinter(printer, false, [&](sqlite3*, PrinterHandle&, const PrinterRecord& record) { info = record.info; });
}

// Level 2 replaces the whole record, and level 0 needs a command. A level 2 call may also carry a
// command, which then applies to the new record. All of it is written once, in one write
// transaction.
BOOL SetPrinterW(HANDLE printer, DWORD level, const PRINTER_INFO_2W* info, DWORD command) {
  std::vector<DWORD> purged;
  std::vector<DWORD> released;
  // The right checked is the one granted when the handle was opened, not the caller's right now.
  const bool done = OnPrinter(printer, true, [&](sqlite3* db, PrinterHandle& handle, const PrinterRecord& record) {
    if (!handle.Grants(PRINTER_ACCESS_ADMINISTER)) Refuse(ERROR_ACCESS_DENIED);
    PRINTER_INFO_2W changed = record.info;
    if (level == 2) {
      if (info == nullptr) Refuse(ERROR_INVALID_PARAMETER);
      changed = *info;
      if (!changed.pDevMode) changed.pDevMode = record.info.pDevMode;  // no settings given: keep them
      changed.Status = record.info.Status;                             // the status changes only by the commands below
      // Checked against the printer's own id, so keeping its name is not a clash.
      CheckPrinterRecord(db, changed, record.id);
    } else if (level != 0) {
      Refuse(ERROR_INVALID_LEVEL);
    } else if (command == 0) {
      Refuse(ERROR_INVALID_PARAMETER);
    }
    switch (command) {
      case 0:
        break;
      case PRINTER_CONTROL_PAUSE:
        changed.Status |= PRINTER_STATUS_PAUSED;
        break;
      case PRINTER_CONTROL_RESUME:
        changed.Status &= ~PRINTER_STATUS_PAUSED;
        // Waiting jobs are sent inside the transaction; they are handed to their ports only after
        // it commits.
        released = WaitingJobs(db, record.id);
        for (const DWORD job : released) SendFromThisProcess(db, job);
        break;
      case PRINTER_CONTROL_PURGE:
        // The jobs are cancelled in the rows here, while their spool files are removed after the
        // transaction.
        purged = CancelPrinterJobs(db, record.id);
        break;
      case PRINTER_CONTROL_SET_STATUS:
        // What the printer reports of itself; whether it is paused stays the queue's own.
        if (level != 0 || info == nullptr) Refuse(ERROR_INVALID_PARAMETER);
        // Example: a stored status of PAUSED with a given status of ERROR gives ERROR|PAUSED. A
        // given PAUSED bit on an unpaused printer is dropped.
        changed.Status = (info->Status & ~PRINTER_STATUS_PAUSED) | (record.info.Status & PRINTER_STATUS_PAUSED);
        break;
      default:
        Refuse(ERROR_INVALID_PRINTER_COMMAND);
    }
    // Every accepted call rewrites the whole row, even a command that changes only the status.
    UpdatePrinter(db, record.id, changed);
  });
  RemoveSpoolFiles(purged);
  if (done) {
    // Only after a commit; if the transaction rolled back, the released jobs are not delivered.
    for (const DWORD job : released) HandToPort(job);
  }
  return done;
}

HANDLE AddPrinterW(const wchar_t* serverName, const PRINTER_INFO_2W& printer) {
  if (!IsLocalServer(serverName)) return Fail(ERROR_INVALID_NAME, nullptr);
  // Refused before the transaction, so the record is not checked for a caller who is not an
  // administrator.
  if (!IsPrinterAdministrator()) return Fail(ERROR_ACCESS_DENIED, nullptr);
  std::int64_t id = 0;
  if (!SpoolerWrite([&](sqlite3* db) {
        // Id 0 makes any printer with the same name a clash.
        CheckPrinterRecord(db, printer, 0);
        id = InsertPrinter(db, printer);
      })) {
    return nullptr;
  }
  // The new handle has full access and no data type or settings of its own.
  return RegisterHandle(std::make_shared<PrinterHandle>(id, PRINTER_ALL_ACCESS, std::wstring(), std::nullopt));
}

BOOL DeletePrinter(HANDLE printer) {
  return OnPrinter(printer, true, [&](sqlite3* db, PrinterHandle& handle, const PrinterRecord& record) {
    // Needs the DELETE right granted at open. Other open handles stay registered and then get
    // ERROR_INVALID_PRINTER_NAME.
    if (!handle.Grants(DELETE)) Refuse(ERROR_ACCESS_DENIED);
    // cJobs comes from the row loaded in this same transaction, so no job can be added between the
    // check and the delete.
    if (record.info.cJobs != 0) Refuse(ERROR_PRINTER_HAS_JOBS_QUEUED);
    DeletePrinterRow(db, record.id);
  });
}

BOOL GetDefaultPrinterW(std::wstring& printerName) {
  std::optional<std::wstring> name;
  if (!SpoolerLookup([&](sqlite3* db) { name = DefaultPrinterName(db); })) return 0;
  // No default is set, or the default printer's row is gone.
  if (!name) return Fail(ERROR_FILE_NOT_FOUND, 0);
  printerName = *name;
  return 1;
}

BOOL SetDefaultPrinterW(const std::wstring& printerName) {
  // Checked before the name, so a caller who is not an administrator does not learn whether the
  // printer exists.
  if (!IsPrinterAdministrator()) return Fail(ERROR_ACCESS_DENIED, 0);
  const auto local = LocalPrinterName(printerName);
  if (!local) return Fail(ERROR_INVALID_PRINTER_NAME, 0);
  return SpoolerWrite([&](sqlite3* db) {
    const auto found = FindPrinter(db, *local);
    if (!found) Refuse(ERROR_INVALID_PRINTER_NAME);
    // The default is stored by id, so renaming the printer keeps it the default.
    SetDefaultPrinterId(db, found->id);
  });
}

}  // namespace platform
