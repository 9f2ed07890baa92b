#include "platform/spooler/spooler_store.h"

#include "platform/codepage.h"
#include "platform/spooler/job_table.h"
#include "platform/spooler/spool_files.h"
#include "platform/spooler/spooler.h"
#include "platform/store.h"

namespace platform::spooler {

namespace {

// Names compare without regard to ASCII case, as the spooler's names do on Windows.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS spool_drivers(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  version INTEGER NOT NULL,
  environment TEXT NOT NULL,
  driver_path TEXT NOT NULL,
  data_file TEXT NOT NULL,
  config_file TEXT NOT NULL,
  help_file TEXT NOT NULL,
  dependent_files TEXT NOT NULL,
  monitor_name TEXT NOT NULL,
  default_datatype TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS spool_ports(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  monitor TEXT NOT NULL,
  description TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS spool_printers(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  share_name TEXT NOT NULL,
  port TEXT NOT NULL,
  driver TEXT NOT NULL,
  comment TEXT NOT NULL,
  location TEXT NOT NULL,
  sep_file TEXT NOT NULL,
  print_processor TEXT NOT NULL,
  datatype TEXT NOT NULL,
  parameters TEXT NOT NULL,
  settings TEXT,
  attributes INTEGER NOT NULL,
  priority INTEGER NOT NULL,
  default_priority INTEGER NOT NULL,
  start_time INTEGER NOT NULL,
  until_time INTEGER NOT NULL,
  status INTEGER NOT NULL,
  job_count INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS spool_printers_by_port ON spool_printers(port);
CREATE INDEX IF NOT EXISTS spool_printer_pools ON spool_printers(id) WHERE instr(port, ',') > 0;
CREATE TABLE IF NOT EXISTS spool_jobs(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  printer_id INTEGER NOT NULL,
  document TEXT NOT NULL,
  user_name TEXT NOT NULL,
  machine_name TEXT NOT NULL,
  notify_name TEXT NOT NULL,
  datatype TEXT NOT NULL,
  print_processor TEXT NOT NULL,
  parameters TEXT NOT NULL,
  driver_name TEXT NOT NULL,
  settings TEXT,
  status_text TEXT NOT NULL,
  status INTEGER NOT NULL,
  priority INTEGER NOT NULL,
  start_time INTEGER NOT NULL,
  until_time INTEGER NOT NULL,
  total_pages INTEGER NOT NULL,
  size INTEGER NOT NULL,
  submitted INTEGER NOT NULL,
  pages_printed INTEGER NOT NULL,
  deliverer INTEGER NOT NULL DEFAULT 0,
  deliverer_start INTEGER NOT NULL DEFAULT 0,
  tries INTEGER NOT NULL DEFAULT 0,
  next_try INTEGER NOT NULL DEFAULT 0,
  route TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS spool_jobs_by_printer ON spool_jobs(printer_id, id);
CREATE INDEX IF NOT EXISTS spool_jobs_printing ON spool_jobs(printer_id, id) WHERE status & 16 != 0;
CREATE INDEX IF NOT EXISTS spool_jobs_unfinished ON spool_jobs(id) WHERE status & 136 != 0;
CREATE TRIGGER IF NOT EXISTS spool_jobs_counted AFTER INSERT ON spool_jobs BEGIN
  UPDATE spool_printers SET job_count = job_count + 1 WHERE id = NEW.printer_id;
END;
CREATE TRIGGER IF NOT EXISTS spool_jobs_uncounted AFTER DELETE ON spool_jobs BEGIN
  UPDATE spool_printers SET job_count = job_count - 1 WHERE id = OLD.printer_id;
END;
CREATE TABLE IF NOT EXISTS spool_settings(
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL);
)sql";

// Columns that the tables of a store made by an older build lack. A printer's jobs are counted
// as they come and go (the triggers above), so that reading a printer costs the same however
// many jobs wait in it.
constexpr std::initializer_list<Store::AddedColumn> kAddedColumns = {
    {"spool_jobs", "deliverer", "INTEGER NOT NULL DEFAULT 0"},
    {"spool_jobs", "deliverer_start", "INTEGER NOT NULL DEFAULT 0"},
    {"spool_jobs", "tries", "INTEGER NOT NULL DEFAULT 0"},
    {"spool_jobs", "next_try", "INTEGER NOT NULL DEFAULT 0"},
    {"spool_jobs", "route", "TEXT NOT NULL DEFAULT ''"},
    {"spool_printers", "job_count", "INTEGER NOT NULL DEFAULT 0",
     "UPDATE spool_printers SET job_count = (SELECT COUNT(*) FROM spool_jobs j WHERE j.printer_id = spool_printers.id)"},
};

}  // namespace

void Refuse(DWORD code) { throw StoreError{code, "refused"}; }

namespace {

// A print that was killed or interrupted while it spooled leaves a job that would stay
// "spooling" for ever (and keep its printer from being deleted): every spooler call first
// cancels such jobs and removes their data. A caller that may not write the store sees them
// until an administrator's call does.
std::vector<DWORD> CancelAbandonedJobs(sqlite3* db) {
  std::vector<DWORD> abandoned = AbandonedJobs(db);
  for (const DWORD job : abandoned) DeleteJobRow(db, job);
  return abandoned;
}

// Looked for before a write transaction begins: asking the system about the senders of the
// unfinished jobs takes time that every other writer of the store would wait through.
bool HoldsAbandonedJobs(Store& store) {
  bool found = false;
  store.Read([&](sqlite3* db) { found = !AbandonedJobs(db).empty(); });
  return found;
}

// The files of the jobs removed, and those that a process killed while it removed the files of
// such jobs left behind.
void RemoveAbandonedSpoolFiles(const std::vector<DWORD>& abandoned) {
  if (abandoned.empty()) return;
  RemoveSpoolFiles(abandoned);
  RemoveOrphanSpoolFiles();
}

}  // namespace

bool SpoolerWrite(const std::function<void(sqlite3*)>& work) {
  std::vector<DWORD> abandoned;
  const bool done = StoreCall([&](Store& store) {
    store.EnsureSchema(kSchema, kAddedColumns);
    // Inside a caller's transaction the jobs are left to the next call: their rows would go or
    // stay with that transaction, while their data would go with this call.
    const bool found = !store.InWrite() && HoldsAbandonedJobs(store);
    store.Write([&](sqlite3* db) {
      if (found) abandoned = CancelAbandonedJobs(db);
      work(db);
    });
  });
  if (done) RemoveAbandonedSpoolFiles(abandoned);
  return done;
}

bool SpoolerRead(const std::function<void(sqlite3*)>& work) {
  std::vector<DWORD> abandoned;
  const bool done = StoreCall([&](Store& store) {
    store.EnsureSchema(kSchema, kAddedColumns);
    if (!store.InWrite() && HoldsAbandonedJobs(store)) {
      try {
        store.Write([&](sqlite3* db) { abandoned = CancelAbandonedJobs(db); });
      } catch (const StoreError&) {
        abandoned.clear();
      }
    }
    store.Read(work);
  });
  RemoveAbandonedSpoolFiles(abandoned);
  return done;
}

bool SpoolerLookup(const std::function<void(sqlite3*)>& work) {
  return StoreCall([&](Store& store) {
    store.EnsureSchema(kSchema, kAddedColumns);
    store.Read(work);
  });
}

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

std::wstring Wide(const std::string& text) { return Utf8ToWide(text); }

}  // namespace platform::spooler
