#include "platform/files/drive_folders.h"

#include <atomic>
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

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS drive_folders (drive TEXT PRIMARY KEY, folder TEXT NOT NULL)";
constexpr const char* kDefaultDriveCFolder = "/";

// Changes by this process's own connection do not move SQLite's data version, so SetDriveFolder
// moves this one as well.
std::atomic<std::uint64_t> localGeneration{0};

struct Cache {
  std::mutex lock;
  std::string root;
  std::int64_t dataVersion = -1;
  std::uint64_t generation = 0;
  std::shared_ptr<const DriveTable> table;
};

Cache& TheCache() {
  static Cache* cache = new Cache;  // used by file calls during exit
  return *cache;
}

std::shared_ptr<const DriveTable> DefaultTable() {
  static const auto table =
      std::make_shared<const DriveTable>(DriveTable{{L'C', kDefaultDriveCFolder}, {kWholeTreeDrive, kWholeTreeFolder}});
  return table;
}

std::int64_t DataVersion(sqlite3* db) {
  Statement statement(db, "PRAGMA data_version");
  return statement.Step() ? statement.Int(0) : -1;
}

std::shared_ptr<const DriveTable> LoadTable(sqlite3* db) {
  auto table = std::make_shared<DriveTable>(*DefaultTable());
  Statement statement(db, "SELECT drive, folder FROM drive_folders");
  while (statement.Step()) {
    const std::wstring drive = Utf8ToWide(statement.Text(0));
    if (drive.size() == 1 && drive[0] != kWholeTreeDrive) (*table)[drive[0]] = statement.Text(1);
  }
  return table;
}

bool IsDriveLetter(wchar_t c) { return AsciiToUpper(c) >= L'A' && AsciiToUpper(c) <= L'Z'; }

}  // namespace

std::shared_ptr<const DriveTable> DriveFolders() {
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
      const std::int64_t version = DataVersion(db);
      const std::uint64_t generation = localGeneration.load();
      // Inside a transaction the table may hold writes that are still undone on rollback.
      const bool inTransaction = sqlite3_get_autocommit(db) == 0;
      Cache& cache = TheCache();
      std::lock_guard guard(cache.lock);
      if (!inTransaction && cache.table && cache.root == MachineRoot() && cache.dataVersion == version &&
          cache.generation == generation) {
        table = cache.table;
        return;
      }
      table = LoadTable(db);
      if (inTransaction) return;
      cache.root = MachineRoot();
      cache.dataVersion = version;
      cache.generation = generation;
      cache.table = table;
    });
  } catch (const StoreError&) {
    table = DefaultTable();
  }
  SetLastError(savedError);
  return table;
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
  ++localGeneration;
  return stored;
}

}  // namespace platform
