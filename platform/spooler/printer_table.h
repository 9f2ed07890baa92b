#pragma once
// Printer rows of the spooler's tables. Runs inside a spooler transaction.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/spooler/records.h"

namespace platform::spooler {

struct PrinterRecord {
  std::int64_t id = 0;
  PRINTER_INFO_2W info;  // cJobs counted, the settings named after the printer
};

std::optional<PrinterRecord> FindPrinter(sqlite3* db, const std::wstring& name);
std::optional<PrinterRecord> LoadPrinter(sqlite3* db, std::int64_t id);
bool PrinterExists(sqlite3* db, std::int64_t id);
std::vector<PrinterRecord> AllPrinters(sqlite3* db);  // in the order they were added
// The printers that hold jobs, in the order they were added; through the index of jobs by
// printer, without reading the records of the others.
std::vector<PrinterRecord> PrintersWithJobs(sqlite3* db);
// The names of the printers whose port list holds the port (compared exactly), in the order
// they were added; through the indexes of single ports and of pools, so the cost does not grow
// with the printers on other ports.
std::vector<std::wstring> PrinterNamesOnPort(sqlite3* db, const std::wstring& port);

// Refuses a record that cannot be stored for the printer of that id (0 for a new one):
// 1801 a bad name, 1802 a name another printer has, 1796 a port that does not exist, 1797 an
// unknown driver, 1798 an unknown print processor, 1804 an unsupported data type.
void CheckPrinterRecord(sqlite3* db, const PRINTER_INFO_2W& info, std::int64_t id);

// Empty processor and data type take "WinPrint" and "RAW"; missing settings the defaults.
std::int64_t InsertPrinter(sqlite3* db, const PRINTER_INFO_2W& info);
void UpdatePrinter(sqlite3* db, std::int64_t id, const PRINTER_INFO_2W& info);
void DeletePrinterRow(sqlite3* db, std::int64_t id);

// The printer that is the machine's default, or none.
std::optional<std::wstring> DefaultPrinterName(sqlite3* db);
void SetDefaultPrinterId(sqlite3* db, std::int64_t id);

}  // namespace platform::spooler
