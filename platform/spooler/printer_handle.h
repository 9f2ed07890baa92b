#pragma once
// The object behind a printer handle: which printer (by its row, so a rename keeps the handle
// working), the rights granted, the defaults asked for, and the document being spooled.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/handle.h"
#include "platform/spooler/printer_table.h"
#include "platform/spooler/records.h"
#include "platform/unique_fd.h"

namespace platform::spooler {

struct OpenDocument {
  DWORD jobId = 0;
  UniqueFd spoolFile;
  bool pageOpen = false;
  DWORD pages = 0;
  std::uint64_t size = 0;
  DWORD writeError = ERROR_SUCCESS;  // the first failure to keep the job's data
};

class PrinterHandle : public KernelObject {
 public:
  PrinterHandle(std::int64_t printerId, DWORD access, std::wstring datatype, std::optional<DEVMODEW> settings)
      : printerId_(printerId), access_(access), datatype_(std::move(datatype)), settings_(std::move(settings)) {}

  std::int64_t PrinterId() const { return printerId_; }
  bool Grants(DWORD right) const { return (access_ & right) == right; }
  const std::wstring& Datatype() const { return datatype_; }
  const std::optional<DEVMODEW>& Settings() const { return settings_; }

  // The document being spooled through this handle; held while it is read or changed.
  std::mutex documentLock;
  std::optional<OpenDocument> document;

 private:
  std::int64_t printerId_;
  DWORD access_;
  std::wstring datatype_;
  std::optional<DEVMODEW> settings_;
};

// The printer object of a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<PrinterHandle> LookupPrinterHandle(HANDLE handle);

// Runs the work on the handle's printer in a spooler transaction (a write transaction when
// write is set). False with the last error: ERROR_INVALID_HANDLE, ERROR_INVALID_PRINTER_NAME
// for a printer deleted since it was opened, a store failure or the work's refusal.
using PrinterWork = std::function<void(sqlite3* db, PrinterHandle& handle, const PrinterRecord& printer)>;
bool OnPrinter(HANDLE handle, bool write, const PrinterWork& work);

}  // namespace platform::spooler
