/*
 * Gives each file call a drive table: the defaults with the machine store's rows laid over them.
 * The table is cached for the process and reloaded when the machine root changes or when the
 * generation that the store's triggers bump has moved. A thread may pin one table through
 * DriveFoldersHold, and DriveFolders then returns it without touching the store. A missing store
 * or a store error gives the default table, and lookups put the caller's last error back.
 */
#include "platform/files/drive_folders.h"

#include <cstdint>
#include <mutex>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/store.h"

namespace platform {

namespace {

// Every change of the table, by any process, moves its generation: a process keeps the table it
// read until then. (The store's data version would move with every job any process prints.)
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS drive_folders (drive TEXT PRIMARY KEY, folder TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS drive_folders_generation (id INTEGER PRIMARY KEY CHECK (id = 1), n INTEGER NOT NULL);
CREATE TRIGGER IF NOT EXISTS drive_folders_added AFTER INSERT ON drive_folders BEGIN
  INSERT INTO drive_folders_generation (id, n) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET n = n + 1;
END;
CREATE TRIGGER IF NOT EXISTS drive_folders_changed AFTER UPDATE ON drive_folders BEGIN
  INSERT INTO drive_folders_generation (id, n) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET n = n + 1;
END;
CREATE TRIGGER IF NOT EXISTS drive_folders_removed AFTER DELETE ON drive_folders BEGIN
  INSERT INTO drive_folders_generation (id, n) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET n = n + 1;
END;
)sql";
constexpr const char* kDefaultDriveCFolder = "/";

struct Cache {
  std::mutex lock;
  std::string root;
  // -1 matches no generation the store gives (0 or more), so the first read always loads.
  std::int64_t generation = -1;
  std::shared_ptr<const DriveTable> table;
};

Cache& TheCache() {
  // It is never freed, so it still exists while static objects are destroyed at exit.
  static Cache* cache = new Cache;  // used by file calls during exit
  return *cache;
}

std::shared_ptr<const DriveTable> DefaultTable() {
  static const auto table =
      std::make_shared<const DriveTable>(DriveTable{{L'C', kDefaultDriveCFolder}, {kWholeTreeDrive, kWholeTreeFolder}});
  return table;
}

// 0 while the table has never changed.
std::int64_t Generation(sqlite3* db) {
  Statement statement(db, "SELECT n FROM drive_folders_generation WHERE id = 1");
  return statement.Step() ? statement.Int(0) : 0;
}

std::shared_ptr<const DriveTable> LoadTable(sqlite3* db) {
  // Stored rows go over the defaults: a row for D adds D, a row for C replaces "/", and rows for Z
  // or with a name longer than one letter are skipped, so Z stays "/".
  auto table = std::make_shared<DriveTable>(*DefaultTable());
  Statement statement(db, "SELECT drive, folder FROM drive_folders");
  while (statement.Step()) {
    const std::wstring drive = Utf8ToWide(statement.Text(0));
    if (drive.size() == 1 && drive[0] != kWholeTreeDrive) (*table)[drive[0]] = statement.Text(1);
  }
  return table;
}

bool IsDriveLetter(wchar_t c) { return AsciiToUpper(c) >= L'A' && AsciiToUpper(c) <= L'Z'; }

thread_local std::shared_ptr<const DriveTable> heldTable;

std::shared_ptr<const DriveTable> StoredDriveFolders() {
  // Reaching the store may change the last error, so the caller's value is put back on every path
  // out.
  const DWORD savedError = GetLastError();
  const auto store = Store::ForMachine();
  if (!store) {
    SetLastError(savedError);
    return DefaultTable();
  }
  std::shared_ptr<const DriveTable> table;
  try {
    store->EnsureSchema(kSchema);
    store->Read([&](sqlite3* db) {
      const std::int64_t generation = Generation(db);
      // Inside a transaction the table may hold writes that are still undone on rollback.
      const bool inTransaction = sqlite3_get_autocommit(db) == 0;
      Cache& cache = TheCache();
      std::lock_guard guard(cache.lock);
      // The cached table is reused only when nothing can have changed: the same machine root, the
      // same generation and no open transaction.
      if (!inTransaction && cache.table && cache.root == MachineRoot() && cache.generation == generation) {
        table = cache.table;
        return;
      }
      table = LoadTable(db);
      // A table read inside a transaction is returned but not cached, since a rollback could undo
      // it.
      if (inTransaction) return;
      cache.root = MachineRoot();
      cache.generation = generation;
      cache.table = table;
    });
  } catch (const StoreError&) {
    table = DefaultTable();
  }
  SetLastError(savedError);
  return table;
}

}  // namespace

std::shared_ptr<const DriveTable> DriveFolders() { return heldTable ? heldTable : StoredDriveFolders(); }

// Only the first hold on a thread loads the table and later clears it; a nested hold finds it
// already set and leaves it alone.
DriveFoldersHold::DriveFoldersHold() : outermost_(!heldTable) {
  if (outermost_) heldTable = StoredDriveFolders();
}

DriveFoldersHold::~DriveFoldersHold() {
  if (outermost_) heldTable.reset();
}

bool SetDriveFolder(wchar_t drive, const std::string& folder) {
  if (!IsDriveLetter(drive) || AsciiToUpper(drive) == kWholeTreeDrive || (!folder.empty() && folder.front() != '/'))
    return Fail(ERROR_INVALID_PARAMETER, false);
  std::string cleaned = folder;
  while (cleaned.size() > 1 && cleaned.back() == '/') cleaned.pop_back();
  const std::string letter = WideToUtf8(std::wstring(1, AsciiToUpper(drive)));
  const bool stored = StoreCall([&](Store& store) {
    store.EnsureSchema(kSchema);
    store.Write([&](sqlite3* db) {
      // An empty folder removes the stored row, so the drive falls back to its default (C to "/")
      // or to no mapping.
      if (cleaned.empty()) {
        Statement(db, "DELETE FROM drive_folders WHERE drive = ?").Bind(1, letter).Run();
      } else {
        Statement(db, "INSERT OR REPLACE INTO drive_folders (drive, folder) VALUES (?, ?)")
            .Bind(1, letter)
            .Bind(2, cleaned)
            .Run();
      }
    });
  });
  return stored;
}

}  // namespace platform
