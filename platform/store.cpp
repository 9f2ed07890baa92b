#include "platform/store.h"

#include <sys/prctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <thread>

#include "platform/accounts/impersonation.h"
#include "platform/files/path_component.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/prepared_statements.h"
#include "platform/process_own.h"

namespace platform {

namespace {

// The schemas made in the store, by their stamps.
constexpr const char* kStampsSchema = "CREATE TABLE IF NOT EXISTS schema_stamps (stamp INTEGER PRIMARY KEY)";

// What a schema makes: its statements and the columns it adds, so that a build that changes
// either makes its schema again.
std::int64_t SchemaStamp(const char* sql, std::initializer_list<Store::AddedColumn> added) {
  std::string text = sql;
  for (const Store::AddedColumn& column : added) {
    for (const char* part : {column.table, column.name, column.declaration, column.fill}) {
      text += '\n';
      if (part != nullptr) text += part;
    }
  }
  return static_cast<std::int64_t>(HashOfBytes(text));
}

StoreError ErrorOf(sqlite3* db, const char* step) {
  const int code = sqlite3_errcode(db);
  DWORD win32 = ERROR_INVALID_FUNCTION;
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      win32 = ERROR_SHARING_VIOLATION;
      break;
    case SQLITE_FULL:
      win32 = ERROR_DISK_FULL;
      break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      win32 = ERROR_ACCESS_DENIED;
      break;
    case SQLITE_CANTOPEN: {
      const int err = sqlite3_system_errno(db);
      win32 = err == EACCES || err == EPERM ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
      break;
    }
    case SQLITE_NOMEM:
      win32 = ERROR_NOT_ENOUGH_MEMORY;
      break;
    case SQLITE_CONSTRAINT:
      win32 = ERROR_ALREADY_EXISTS;
      break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      win32 = ERROR_INVALID_DATA;
      break;
    default:
      break;
  }
  return StoreError{win32, std::string(step) + ": " + sqlite3_errmsg(db)};
}

[[noreturn]] void ThrowStoreError(sqlite3* db, const char* step) { throw ErrorOf(db, step); }

// How long a statement waits for a lock that another connection holds before it fails BUSY.
constexpr std::chrono::seconds kLockBound{30};

// The wait for a lock another connection holds: short pauses that grow to a millisecond. A write
// of the store lasts well under a millisecond, while SQLite's own wait sleeps 1, 2, 5, 10 ms and
// more between looks; a port that serves its jobs one at a time would pay that at every write
// that meets a client's, many times the write it waits for. The thread's timer slack (50 us by
// default, which would make the first pauses several times longer) is cut to a microsecond.
int WaitForLock(void*, int looks) {
  using Clock = std::chrono::steady_clock;
  thread_local Clock::time_point since;
  [[maybe_unused]] thread_local const bool exactPauses = prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0) == 0;
  const auto now = Clock::now();
  if (looks == 0) since = now;
  if (now - since >= kLockBound) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(std::min(10 << std::min(looks, 7), 1000)));
  return 1;
}

}  // namespace

Statement::Statement(sqlite3* db, const char* sql) : db_(db), statement_(TakePreparedStatement(db, sql)) {
  if (statement_ == nullptr) ThrowStoreError(db, "prepare");
}

Statement::~Statement() { ReturnPreparedStatement(db_, statement_); }

Statement& Statement::Bind(int index, const std::string& text) {
  sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, const std::vector<unsigned char>& blob) {
  sqlite3_bind_blob(statement_, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindNull(int index) {
  sqlite3_bind_null(statement_, index);
  return *this;
}

bool Statement::Step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  ThrowStoreError(db_, "step");
}

void Statement::Run() {
  while (Step()) {
  }
}

std::string Statement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, column))
              : std::string();
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::vector<unsigned char> Statement::Blob(int column) const {
  const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
  return data ? std::vector<unsigned char>(data, data + sqlite3_column_bytes(statement_, column))
              : std::vector<unsigned char>();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

namespace {

// The open stores of this process. A forked child must never use its parent's connections
// (SQLite forbids carrying one across fork), so the child starts with an empty table and
// leaves the inherited connections alone.
struct OpenStores {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<Store>> byRoot;
};

// A connection left open when its process ends leaves the store's write-ahead log as it was:
// it then grows with every process, and each new process reads it all back. The last
// connection that closes writes the log into the store and removes it.
void CloseStoresAtExit();

// A forked child never uses its parent's connections.
OpenStores& Stores() {
  return ProcessOwn<OpenStores>([] { std::atexit(CloseStoresAtExit); });
}

void CloseStoresAtExit() {
  OpenStores& stores = Stores();
  std::lock_guard guard(stores.lock);
  for (auto& [root, store] : stores.byRoot) store->Close();
}

}  // namespace

std::shared_ptr<Store> Store::ForMachine() {
  const ActAsProcess machineState;
  OpenStores& stores = Stores();
  const std::string root = MachineRoot();
  struct stat info {};
  if (stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return Fail(ERROR_PATH_NOT_FOUND, nullptr);
  std::lock_guard guard(stores.lock);
  auto& store = stores.byRoot[root];
  if (!store) {
    try {
      store.reset(new Store(MachineStorePath()));
    } catch (const StoreError& error) {
      stores.byRoot.erase(root);
      return Fail(error.code, nullptr);
    }
  }
  return store;
}

Store::Store(std::string path) : path_(std::move(path)) { Open(); }

Store::~Store() { Close(); }

void Store::Open() {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const StoreError error = ErrorOf(db_, "open");
    sqlite3_close(db_);
    db_ = nullptr;
    throw error;
  }
  // The store holds every job's record and the machine's settings: it is the administrators'
  // alone, and its log and index files take its mode. The owner of the machine root administers
  // it as root does, so a store that root made is given to that owner, with the log and index
  // files that are there already (SQLite gives those it makes as root the store's owner).
  struct stat status {};
  if (stat(path_.c_str(), &status) == 0 && (status.st_mode & 077) != 0) chmod(path_.c_str(), 0600);
  for (const char* suffix : {"", "-wal", "-shm"}) GiveToMachineOwner(path_ + suffix);
  sqlite3_busy_handler(db_, &WaitForLock, nullptr);
  try {
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // The log is written into the store every 1,000 pages, aside (LogGrew); the file is then cut
    // back to this.
    Exec("PRAGMA journal_size_limit=1048576");
  } catch (const StoreError&) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
  // The last connection to close still writes the log back and empties it, but keeps its file:
  // removing it and making it again, with its folder flushed, cost each command of the tool
  // that finds no other connection open (no service running) more than the rest of its store.
  int keepLog = 1;
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
  writeBack_ = std::make_unique<StoreWriteBack>(path_);
  sqlite3_wal_hook(db_, &Store::LogGrew, this);
}

int Store::LogGrew(void* store, sqlite3*, const char*, int pages) {
  if (pages >= kLogPagesBeforeWriteBack) static_cast<Store*>(store)->writeBack_->Ask();
  return SQLITE_OK;
}

void Store::Close() {
  std::lock_guard guard(lock_);
  if (db_ == nullptr) return;
  // The write-back's connection goes first: the last connection writes the log back itself.
  writeBack_.reset();
  // No statement is in use while the lock is held, so the close succeeds.
  FinalizePreparedStatements(db_);
  sqlite3_close(db_);
  db_ = nullptr;
  schemas_.clear();
}

sqlite3* Store::Connection() {
  if (db_ == nullptr) Open();  // closed at exit, and used again by what runs after that
  return db_;
}

void Store::Exec(const char* sql) {
  // SQLite answers BUSY without asking the busy handler in a few cases (a journal-mode switch or
  // a WAL recovery racing another process that opens the new store), so those are retried here.
  constexpr int kBusyRetries = 3000;
  for (int attempt = 0;; ++attempt) {
    const int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) return;
    if ((result & 0xFF) != SQLITE_BUSY || attempt == kBusyRetries) ThrowStoreError(db_, sql);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool Store::HasColumn(const char* table, const char* column) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2", -1, &statement, nullptr) !=
      SQLITE_OK)
    ThrowStoreError(db_, "table_info");
  sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
  sqlite3_bind_text(statement, 2, column, -1, SQLITE_STATIC);
  const int step = sqlite3_step(statement);
  sqlite3_finalize(statement);
  if (step != SQLITE_ROW && step != SQLITE_DONE) ThrowStoreError(db_, "table_info");
  return step == SQLITE_ROW;
}

bool Store::IsStamped(std::int64_t stamp) {
  // A store without stamps yet has no table of them: the statement cannot be made.
  sqlite3_stmt* statement = TakePreparedStatement(db_, "SELECT 1 FROM schema_stamps WHERE stamp = ?1");
  if (statement == nullptr) return false;
  sqlite3_bind_int64(statement, 1, stamp);
  const bool stamped = sqlite3_step(statement) == SQLITE_ROW;
  ReturnPreparedStatement(db_, statement);
  return stamped;
}

void Store::EnsureSchema(const char* sql, std::initializer_list<AddedColumn> added) {
  std::lock_guard guard(lock_);
  Connection();
  if (std::find(schemas_.begin(), schemas_.end(), sql) != schemas_.end()) return;
  // A schema made once is stamped in the store: every later process reads the stamp rather than
  // running every statement of every schema, which cost each command of the tool a tenth of its
  // time.
  const std::int64_t stamp = SchemaStamp(sql, added);
  if (IsStamped(stamp)) {
    schemas_.push_back(sql);
    return;
  }
  // A store of an older build is brought up to date whole: no other process sees a schema whose
  // triggers name a column not added yet, or a column added but not filled.
  const bool ownTransaction = added.size() != 0 && sqlite3_get_autocommit(db_) != 0;
  if (ownTransaction) Exec("BEGIN IMMEDIATE");
  try {
    Exec(sql);
    for (const AddedColumn& column : added) {
      if (HasColumn(column.table, column.name)) continue;
      Exec((std::string("ALTER TABLE ") + column.table + " ADD COLUMN " + column.name + " " + column.declaration)
               .c_str());
      if (column.fill != nullptr) Exec(column.fill);
    }
    Exec(kStampsSchema);
    Statement(db_, "INSERT OR IGNORE INTO schema_stamps (stamp) VALUES (?1)").Bind(1, stamp).Run();
    if (ownTransaction) Exec("COMMIT");
  } catch (const StoreError&) {
    if (ownTransaction) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  // Tables made inside a transaction vanish when it rolls back: only outside one are they
  // known to stay.
  if (sqlite3_get_autocommit(db_) != 0) schemas_.push_back(sql);
}

void Store::Write(const std::function<void(sqlite3*)>& work) {
  const ActAsProcess machineState;
  std::lock_guard guard(lock_);
  Connection();
  if (depth_ > 0) {
    work(db_);
    return;
  }
  Exec("BEGIN IMMEDIATE");
  ++depth_;
  try {
    work(db_);
  } catch (...) {
    --depth_;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  --depth_;
  try {
    Exec("COMMIT");
  } catch (const StoreError&) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void Store::Read(const std::function<void(sqlite3*)>& work) {
  const ActAsProcess machineState;
  std::lock_guard guard(lock_);
  work(Connection());
}

bool Store::InWrite() {
  // Another thread's transaction holds the lock to its end: once it is ours, a depth is our own.
  std::lock_guard guard(lock_);
  return depth_ > 0;
}

std::string MachineStorePath() { return MachinePath("store.db"); }

bool StoreCall(const std::function<void(Store&)>& work) {
  const auto store = Store::ForMachine();
  if (!store) return false;
  try {
    work(*store);
    return true;
  } catch (const StoreError& error) {
    SetLastError(error.code);
    return false;
  }
}

}  // namespace platform
