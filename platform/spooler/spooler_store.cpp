#include "platform/spooler/spooler_store.h"

#include "platform/codepage.h"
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
  status INTEGER NOT NULL);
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
  deliverer INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS spool_jobs_by_printer ON spool_jobs(printer_id, id);
CREATE TABLE IF NOT EXISTS spool_settings(
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL);
)sql";

}  // namespace

void Refuse(DWORD code) { throw StoreError{code, "refused"}; }

bool SpoolerWrite(const std::function<void(sqlite3*)>& work) {
  return StoreCall([&](Store& store) {
    store.EnsureSchema(kSchema);
    store.Write(work);
  });
}

bool SpoolerRead(const std::function<void(sqlite3*)>& work) {
  return StoreCall([&](Store& store) {
    store.EnsureSchema(kSchema);
    store.Read(work);
  });
}

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

std::wstring Wide(const std::string& text) { return Utf8ToWide(text); }

}  // namespace platform::spooler
