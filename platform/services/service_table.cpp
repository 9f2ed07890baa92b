/*
 * Keeps services as rows of a SQLite table in the machine store, keyed by the ASCII-lowercased
 * name. Each public call first ensures the schema and then does all its reading and writing inside
 * one store write. InsertServiceRecord adds a stopped row unless the folded name is taken.
 * UpdateServiceRecord loads the row, marks a service whose process is gone as stopped, runs the
 * caller's work, and saves only the run-time columns. Configuration columns are written at insert
 * and never changed here.
 */
#include "platform/services/service_table.h"

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/last_error.h"
#include "platform/services/service.h"
#include "platform/store.h"

namespace platform {

namespace {

// name_folded is the key and name keeps the caller's spelling. pid and pid_start hold the process
// identity and are 0 while no process runs.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS services ("
    " name_folded TEXT PRIMARY KEY, name TEXT NOT NULL, display_name TEXT NOT NULL, binary_path TEXT NOT NULL,"
    " start_name TEXT, start_type INTEGER NOT NULL, state INTEGER NOT NULL, controls_accepted INTEGER NOT NULL,"
    " exit_code INTEGER NOT NULL, pid INTEGER NOT NULL, pid_start INTEGER NOT NULL)";

// Only ASCII letters are lowered, so L"Spooler" and L"SPOOLER" fold to the same key while other
// characters must match exactly.
std::string Folded(const std::wstring& name) { return WideToUtf8(AsciiLower(name)); }

// Returns false when no row matches. The columns are read by their position in the SELECT, and a
// NULL start_name becomes nullopt.
bool Find(sqlite3* db, const std::wstring& name, ServiceRecord& record) {
  Statement statement(db,
                      "SELECT name, display_name, binary_path, start_name, start_type, state, controls_accepted,"
                      " exit_code, pid, pid_start FROM services WHERE name_folded = ?");
  statement.Bind(1, Folded(name));
  if (!statement.Step()) return false;
  record.name = Utf8ToWide(statement.Text(0));
  record.displayName = Utf8ToWide(statement.Text(1));
  record.binaryPath = Utf8ToWide(statement.Text(2));
  record.startName = statement.IsNull(3) ? std::nullopt : std::optional(Utf8ToWide(statement.Text(3)));
  record.startType = static_cast<DWORD>(statement.Int(4));
  record.state = static_cast<DWORD>(statement.Int(5));
  record.controlsAccepted = static_cast<DWORD>(statement.Int(6));
  record.exitCode = static_cast<DWORD>(statement.Int(7));
  record.process.pid = static_cast<pid_t>(statement.Int(8));
  record.process.startTime = static_cast<std::uint64_t>(statement.Int(9));
  return true;
}

// Writes only the state, accepted controls, exit code and process identity. Display name, path and
// start type stay as inserted.
void SaveState(sqlite3* db, const ServiceRecord& record) {
  Statement(db,
            "UPDATE services SET state = ?, controls_accepted = ?, exit_code = ?, pid = ?, pid_start = ?"
            " WHERE name_folded = ?")
      .Bind(1, static_cast<std::int64_t>(record.state))
      .Bind(2, static_cast<std::int64_t>(record.controlsAccepted))
      .Bind(3, static_cast<std::int64_t>(record.exitCode))
      .Bind(4, static_cast<std::int64_t>(record.process.pid))
      .Bind(5, static_cast<std::int64_t>(record.process.startTime))
      .Bind(6, Folded(record.name))
      .Run();
}

// A service whose process has gone cannot be in any state but stopped.
bool RefreshLiveness(ServiceRecord& record) {
  // A stopped record is left alone. Otherwise a dead process turns it stopped. For example, a
  // running service whose process is gone becomes SERVICE_STOPPED with exit code
  // ERROR_PROCESS_ABORTED and pid 0. Returns true only when it changed the record, so the caller
  // saves it.
  if (record.state == SERVICE_STOPPED || IsProcessAlive(record.process)) return false;
  record.state = SERVICE_STOPPED;
  record.controlsAccepted = 0;
  record.exitCode = ERROR_PROCESS_ABORTED;
  record.process = ProcessIdentity{};
  return true;
}

}  // namespace

// The existence check and the insert share one write, and a taken name leaves the table untouched.
// New rows start stopped, with controls, exit code and process identity all 0.
bool InsertServiceRecord(const ServiceRecord& record) {
  bool exists = false;
  const bool stored = StoreCall([&](platform::Store& store) {
    store.EnsureSchema(kSchema);
    store.Write([&](sqlite3* db) {
      ServiceRecord existing;
      exists = Find(db, record.name, existing);
      if (exists) return;
      Statement statement(
          db,
          "INSERT INTO services (name_folded, name, display_name, binary_path, start_name, start_type,"
          " state, controls_accepted, exit_code, pid, pid_start) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)");
      statement.Bind(1, Folded(record.name)).Bind(2, WideToUtf8(record.name)).Bind(3, WideToUtf8(record.displayName));
      statement.Bind(4, WideToUtf8(record.binaryPath));
      if (record.startName) {
        statement.Bind(5, WideToUtf8(*record.startName));
      } else {
        statement.BindNull(5);
      }
      statement.Bind(6, static_cast<std::int64_t>(record.startType))
          .Bind(7, static_cast<std::int64_t>(SERVICE_STOPPED));
      statement.Run();
    });
  });
  if (!stored) return false;
  return exists ? Fail(ERROR_SERVICE_EXISTS, false) : true;
}

bool UpdateServiceRecord(const std::wstring& name, const std::function<bool(ServiceRecord& record)>& work) {
  bool found = false;
  bool done = false;
  // The work's error is captured with GetLastError inside the write and set again by Fail only
  // after the store call has returned.
  DWORD error = ERROR_SUCCESS;
  const bool stored = StoreCall([&](platform::Store& store) {
    store.EnsureSchema(kSchema);
    store.Write([&](sqlite3* db) {
      ServiceRecord record;
      found = Find(db, name, record);
      if (!found) return;
      // The refreshed state is written before the work runs, regardless of whether the work then
      // succeeds.
      if (RefreshLiveness(record)) SaveState(db, record);
      done = work(record);
      if (done) {
        SaveState(db, record);
      } else {
        error = GetLastError();
      }
    });
  });
  if (!stored) return false;
  if (!found) return Fail(ERROR_SERVICE_DOES_NOT_EXIST, false);
  return done ? true : Fail(error, false);
}

}  // namespace platform
