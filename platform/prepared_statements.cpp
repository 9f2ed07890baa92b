/*
 * Keeps, per connection, a pool of prepared statements not in use, each filed under its query text
 * so several can share one query. TakePreparedStatement removes one from the pool or prepares a
 * new one; ReturnPreparedStatement resets it and files it back; FinalizePreparedStatements empties
 * a connection's pool. One process-wide lock guards the table, and preparing runs outside it.
 */
#include "platform/prepared_statements.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/process_own.h"

namespace platform {

namespace {

// The free statements of each connection, by their query's text.
struct Kept {
  std::mutex lock;
  std::map<sqlite3*, std::unordered_multimap<std::string, sqlite3_stmt*>> byConnection;
};

// A forked child never uses its parent's connections (store.cpp), nor their statements.
Kept& TheKept() { return ProcessOwn<Kept>(); }

}  // namespace

sqlite3_stmt* TakePreparedStatement(sqlite3* db, const char* sql) {
  {
    Kept& statements = TheKept();
    const std::lock_guard guard(statements.lock);
    // Creates an empty pool the first time a connection is seen.
    auto& free = statements.byConnection[db];
    const auto found = free.find(sql);
    if (found != free.end()) {
      sqlite3_stmt* statement = found->second;
      // Erased so that one statement is never handed to two users at once.
      free.erase(found);
      return statement;
    }
  }
  sqlite3_stmt* statement = nullptr;
  // Prepared outside the lock, so other threads are not held up while SQLite compiles the query.
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

void ReturnPreparedStatement(sqlite3* db, sqlite3_stmt* statement) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  Kept& statements = TheKept();
  const std::lock_guard guard(statements.lock);
  // Filed under the text sqlite3_sql gives back, so a later Take with the same query text finds
  // it.
  statements.byConnection[db].emplace(sqlite3_sql(statement), statement);
}

void FinalizePreparedStatements(sqlite3* db) {
  Kept& statements = TheKept();
  const std::lock_guard guard(statements.lock);
  const auto connection = statements.byConnection.find(db);
  if (connection == statements.byConnection.end()) return;
  for (auto& [sql, statement] : connection->second) sqlite3_finalize(statement);
  statements.byConnection.erase(connection);
}

}  // namespace platform
