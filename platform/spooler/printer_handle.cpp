/*
 * Turns a printer handle into its object and runs work on the printer's row, reloaded by id inside
 * the transaction each time. The work therefore sees renames and changes made since the handle was
 * opened.
 */
#include "platform/spooler/printer_handle.h"

#include "platform/spooler/spooler_store.h"

namespace platform::spooler {

std::shared_ptr<PrinterHandle> LookupPrinterHandle(HANDLE handle) { return LookupHandleAs<PrinterHandle>(handle); }

bool OnPrinter(HANDLE handle, bool write, const PrinterWork& work) {
  const auto printer = LookupPrinterHandle(handle);
  if (!printer) return false;
  const auto run = [&](sqlite3* db) {
    const auto record = LoadPrinter(db, printer->PrinterId());
    // The printer was deleted after this handle was opened; the handle stays registered but can no
    // longer reach a row.
    if (!record) Refuse(ERROR_INVALID_PRINTER_NAME);
    work(db, *printer, *record);
  };
  // Callers that change rows pass write=true so that the load and the change share one write
  // transaction.
  return write ? SpoolerWrite(run) : SpoolerRead(run);
}

}  // namespace platform::spooler
