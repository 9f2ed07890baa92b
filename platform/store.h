#pragma once
// The machine store: one SQLite database under the machine root that every process of the
// machine shares (registry, services, spooler). Each module creates its own tables through
// EnsureSchema. Writes run in immediate transactions, so read-modify-write is atomic across
// processes; SQLite's journal keeps the store whole across crashes.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/store_write_back.h"
#include "platform/win_types.h"

namespace platform {

// One use of a prepared statement, which the connection keeps for the next use of its query;
// binds and reads by position, starting at 1 for binds and 0 for columns.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, const std::string& text);
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, const std::vector<unsigned char>& blob);
  Statement& BindNull(int index);

  // Advances to the next row; false when there is none. Throws StoreError on failure.
  bool Step();
  void Run();  // steps to completion

  std::string Text(int column) const;
  std::int64_t Int(int column) const;
  std::vector<unsigned char> Blob(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// A failure of the store. Carries the Win32 code that the failing layer call reports.
struct StoreError {
  DWORD code;
  std::string what;
};

class Store {
 public:
  // The store of the current machine root, opened once per root and process.
  // Returns null with the last error set when the machine root does not exist.
  static std::shared_ptr<Store> ForMachine();

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A column that a table made by an older build lacks.
  struct AddedColumn {
    const char* table;
    const char* name;
    const char* declaration;     // type and default, as ALTER TABLE ADD COLUMN takes them
    const char* fill = nullptr;  // run once the column was added, to give it its values
  };

  // Runs the statements once per store (CREATE TABLE IF NOT EXISTS ...), then adds the columns
  // that the tables of an older store lack and fills them, all in one transaction where there
  // are columns to add, and stamps the schema made; a process that finds the stamp runs none
  // of them.
  void EnsureSchema(const char* sql, std::initializer_list<AddedColumn> added = {});

  // Runs the work in an immediate transaction; commits when it returns, rolls back when it
  // throws. Nested calls join the outer transaction.
  void Write(const std::function<void(sqlite3*)>& work);
  // Runs the work under the store's lock without a write transaction.
  void Read(const std::function<void(sqlite3*)>& work);
  // Whether the calling thread is inside a Write's work.
  bool InWrite();

  const std::string& Path() const { return path_; }

  // Closes the connection (the last one of the machine writes the log back into the store and
  // empties it); the next use opens it again. Every store of a process is closed at its exit.
  void Close();

 private:
  explicit Store(std::string path);
  void Open();
  // The open connection, opened again when it was closed. Called with the lock held.
  sqlite3* Connection();
  void Exec(const char* sql);
  bool HasColumn(const char* table, const char* column);
  // Whether a schema of the stamp was made in the store (EnsureSchema).
  bool IsStamped(std::int64_t stamp);

  // The log's write-back is asked for at the length at which SQLite would write it back itself.
  static constexpr int kLogPagesBeforeWriteBack = 1000;
  static int LogGrew(void* store, sqlite3* db, const char* name, int pages);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<StoreWriteBack> writeBack_;  // while db_ is open
  std::recursive_mutex lock_;
  int depth_ = 0;
  std::vector<const char*> schemas_;
};

// The file of the current machine root's store.
std::string MachineStorePath();

// Runs a store operation for a layer call: returns true on success; on StoreError sets the
// last error to its code and returns false.
bool StoreCall(const std::function<void(Store&)>& work);

}  // namespace platform
