/*
 * Maps rows of spool_printers to PrinterRecord and back, and keeps the default printer in
 * spool_settings. All reads share the column list kSelect, which ReadRow decodes by position. Both
 * writes share BindRecord, whose parameters 1 to 17 match the INSERT and the UPDATE alike. In
 * printers.cpp, CheckPrinterRecord runs before InsertPrinter or UpdatePrinter in the same
 * transaction, so the checks see the rows that are about to change. Each function runs directly on
 * the caller's open database.
 */
#include "platform/spooler/printer_table.h"

#include <algorithm>

#include "platform/spooler/names.h"
#include "platform/spooler/settings_text.h"
#include "platform/spooler/spooler_store.h"
#include "platform/store.h"

namespace platform::spooler {

namespace {

// The trailing space lets a WHERE or ORDER BY clause be appended directly. The position of each
// column here is the index ReadRow reads, from 0 for id to 18 for job_count.
constexpr const char* kSelect =
    "SELECT p.id, p.name, p.share_name, p.port, p.driver, p.comment, p.location, p.sep_file, p.print_processor, "
    "p.datatype, p.parameters, p.settings, p.attributes, p.priority, p.default_priority, p.start_time, p.until_time, "
    "p.status, p.job_count FROM spool_printers p ";

PrinterRecord ReadRow(const Statement& row) {
  PrinterRecord record;
  record.id = row.Int(0);
  PRINTER_INFO_2W& info = record.info;
  info.pPrinterName = Wide(row.Text(1));
  info.pShareName = Wide(row.Text(2));
  info.pPortName = Wide(row.Text(3));
  info.pDriverName = Wide(row.Text(4));
  info.pComment = Wide(row.Text(5));
  info.pLocation = Wide(row.Text(6));
  info.pSepFile = Wide(row.Text(7));
  info.pPrintProcessor = Wide(row.Text(8));
  info.pDatatype = Wide(row.Text(9));
  info.pParameters = Wide(row.Text(10));
  // A null settings column leaves pDevMode empty; otherwise the stored text is parsed and given
  // the printer's name.
  if (!row.IsNull(11)) info.pDevMode = SettingsFromText(row.Text(11), info.pPrinterName);
  // Each integer column is cut back to a DWORD; BindRecord stores these fields from DWORDs, so the
  // values survive the round trip.
  info.Attributes = static_cast<DWORD>(row.Int(12));
  info.Priority = static_cast<DWORD>(row.Int(13));
  info.DefaultPriority = static_cast<DWORD>(row.Int(14));
  info.StartTime = static_cast<DWORD>(row.Int(15));
  info.UntilTime = static_cast<DWORD>(row.Int(16));
  info.Status = static_cast<DWORD>(row.Int(17));
  info.cJobs = static_cast<DWORD>(row.Int(18));
  return record;
}

std::optional<PrinterRecord> SelectOne(Statement& query) {
  // Only the first row is read; CheckPrinterRecord keeps names unique and ids are row keys, so at
  // most one row is expected.
  if (!query.Step()) return std::nullopt;
  return ReadRow(query);
}

// The records that the clause after the selection keeps, in its order.
std::vector<PrinterRecord> SelectAll(sqlite3* db, const char* clause) {
  // The clause is one of this file's fixed strings, joined to kSelect with no binding.
  Statement query(db, (std::string(kSelect) + clause).c_str());
  std::vector<PrinterRecord> printers;
  while (query.Step()) printers.push_back(ReadRow(query));
  return printers;
}

// The statement must take its single parameter as ?1, and the match is exact.
bool Exists(sqlite3* db, const char* sql, const std::wstring& name) {
  Statement query(db, sql);
  query.Bind(1, Narrow(name));
  return query.Step();
}

// Binds the stored columns in the order of kColumns, from the first parameter.
void BindRecord(Statement& statement, const PRINTER_INFO_2W& info) {
  // Missing settings are stored as the defaults, so rows written here never leave settings null.
  const DEVMODEW settings = info.pDevMode.value_or(DefaultPrinterSettings());
  statement.Bind(1, Narrow(info.pPrinterName))
      .Bind(2, Narrow(info.pShareName))
      .Bind(3, Narrow(info.pPortName))
      .Bind(4, Narrow(info.pDriverName))
      .Bind(5, Narrow(info.pComment))
      .Bind(6, Narrow(info.pLocation))
      .Bind(7, Narrow(info.pSepFile))
      .Bind(8, Narrow(info.pPrintProcessor.empty() ? std::wstring(L"WinPrint") : info.pPrintProcessor))
      .Bind(9, Narrow(info.pDatatype.empty() ? std::wstring(L"RAW") : info.pDatatype))
      .Bind(10, Narrow(info.pParameters))
      .Bind(11, SettingsToText(settings))
      .Bind(12, static_cast<std::int64_t>(info.Attributes))
      .Bind(13, static_cast<std::int64_t>(info.Priority))
      .Bind(14, static_cast<std::int64_t>(info.DefaultPriority))
      .Bind(15, static_cast<std::int64_t>(info.StartTime))
      .Bind(16, static_cast<std::int64_t>(info.UntilTime))
      .Bind(17, static_cast<std::int64_t>(info.Status));
}

}  // namespace

std::optional<PrinterRecord> FindPrinter(sqlite3* db, const std::wstring& name) {
  Statement query(db, (std::string(kSelect) + "WHERE p.name = ?1").c_str());
  query.Bind(1, Narrow(name));
  return SelectOne(query);
}

std::optional<PrinterRecord> LoadPrinter(sqlite3* db, std::int64_t id) {
  Statement query(db, (std::string(kSelect) + "WHERE p.id = ?1").c_str());
  query.Bind(1, id);
  return SelectOne(query);
}

bool PrinterExists(sqlite3* db, std::int64_t id) {
  Statement query(db, "SELECT 1 FROM spool_printers WHERE id = ?1");
  return query.Bind(1, id).Step();
}

std::vector<PrinterRecord> AllPrinters(sqlite3* db) { return SelectAll(db, "ORDER BY p.id"); }

std::vector<PrinterRecord> PrintersWithJobs(sqlite3* db) {
  // The EXISTS subquery keeps only printers with at least one row in spool_jobs.
  return SelectAll(db, "WHERE EXISTS (SELECT 1 FROM spool_jobs j WHERE j.printer_id = p.id) ORDER BY p.id");
}

std::vector<std::wstring> PrinterNamesOnPort(sqlite3* db, const std::wstring& port) {
  // A port name holds no comma, so no printer is in both halves.
  Statement query(db,
                  "SELECT id, name, port FROM spool_printers WHERE port = ?1 "
                  "UNION ALL SELECT id, name, port FROM spool_printers WHERE instr(port, ',') > 0 ORDER BY id");
  // For port "LPT1", a printer on "LPT1" comes from the first half, and one on "LPT2,LPT1" from
  // the second. A pool "LPT2,LPT3" is also read but then dropped by the search below.
  query.Bind(1, Narrow(port));
  std::vector<std::wstring> names;
  while (query.Step()) {
    const auto pieces = SplitPortList(Wide(query.Text(2)));
    // The search is exact and case-sensitive, unlike IsPortInUse.
    if (std::find(pieces.begin(), pieces.end(), port) != pieces.end()) names.push_back(Wide(query.Text(1)));
  }
  return names;
}

void CheckPrinterRecord(sqlite3* db, const PRINTER_INFO_2W& info, std::int64_t id) {
  // The name is checked first, so a bad name is reported even if the other fields are bad too.
  if (!IsValidPrinterName(info.pPrinterName)) Refuse(ERROR_INVALID_PRINTER_NAME);
  const auto sameName = FindPrinter(db, info.pPrinterName);
  // For an update, finding the printer's own row under this name is not a clash; a new record
  // passes id 0.
  if (sameName && sameName->id != id) Refuse(ERROR_PRINTER_ALREADY_EXISTS);
  // Each piece of the list must be an existing port, matched exactly. An empty list or "a,,b"
  // yields an empty piece, which IsValidPortName never admits as a port.
  for (const auto& port : SplitPortList(info.pPortName)) {
    if (!Exists(db, "SELECT 1 FROM spool_ports WHERE name = ?1", port)) Refuse(ERROR_UNKNOWN_PORT);
  }
  if (!Exists(db, "SELECT 1 FROM spool_drivers WHERE name = ?1", info.pDriverName)) {
    Refuse(ERROR_UNKNOWN_PRINTER_DRIVER);
  }
  // An empty processor or data type passes here and becomes the default when written.
  if (!info.pPrintProcessor.empty() && !IsSupportedPrintProcessor(info.pPrintProcessor)) {
    Refuse(ERROR_UNKNOWN_PRINTPROCESSOR);
  }
  if (!info.pDatatype.empty() && !IsSupportedDatatype(info.pDatatype)) Refuse(ERROR_INVALID_DATATYPE);
}

std::int64_t InsertPrinter(sqlite3* db, const PRINTER_INFO_2W& info) {
  Statement insert(db,
                   "INSERT INTO spool_printers(name, share_name, port, driver, comment, location, sep_file, "
                   "print_processor, datatype, parameters, settings, attributes, priority, default_priority, "
                   "start_time, until_time, status) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                   "?14, ?15, ?16, ?17)");
  BindRecord(insert, info);
  insert.Run();
  // The rowid of the row this connection just inserted, which serves as the printer's id.
  return sqlite3_last_insert_rowid(db);
}

void UpdatePrinter(sqlite3* db, std::int64_t id, const PRINTER_INFO_2W& info) {
  Statement update(db,
                   "UPDATE spool_printers SET name = ?1, share_name = ?2, port = ?3, driver = ?4, comment = ?5, "
                   "location = ?6, sep_file = ?7, print_processor = ?8, datatype = ?9, parameters = ?10, "
                   "settings = ?11, attributes = ?12, priority = ?13, default_priority = ?14, start_time = ?15, "
                   "until_time = ?16, status = ?17 WHERE id = ?18");
  BindRecord(update, info);
  // The id is the 18th parameter, after the 17 that BindRecord fills.
  update.Bind(18, id);
  // The row's id does not change, so handles that hold it keep working after a rename.
  update.Run();
}

void DeletePrinterRow(sqlite3* db, std::int64_t id) {
  Statement remove(db, "DELETE FROM spool_printers WHERE id = ?1");
  remove.Bind(1, id).Run();
  // The default is stored as decimal text, so the id is bound the same way; deleting the default
  // printer leaves no default.
  Statement clearDefault(db, "DELETE FROM spool_settings WHERE name = 'default_printer' AND value = ?1");
  clearDefault.Bind(1, std::to_string(id)).Run();
}

std::optional<std::wstring> DefaultPrinterName(sqlite3* db) {
  Statement query(db,
                  "SELECT p.name FROM spool_settings s JOIN spool_printers p ON p.id = CAST(s.value AS INTEGER) "
                  "WHERE s.name = 'default_printer'");
  if (!query.Step()) return std::nullopt;
  return Wide(query.Text(0));
}

void SetDefaultPrinterId(sqlite3* db, std::int64_t id) {
  Statement set(db, "INSERT OR REPLACE INTO spool_settings(name, value) VALUES('default_printer', ?1)");
  // Stored as decimal text, the form DeletePrinterRow and DefaultPrinterName compare against.
  set.Bind(1, std::to_string(id)).Run();
}

}  // namespace platform::spooler
