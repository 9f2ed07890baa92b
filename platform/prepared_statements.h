#pragma once
// The prepared statements of the store's connections, kept for as long as their connection is
// open: a query is prepared once per connection, not at every call. A statement in use is not
// handed out twice: a query run while the same query is being read gets one of its own, which
// is kept too.
#include <sqlite3.h>

namespace platform {

// A kept statement of the query that is not in use, else a newly prepared one; null when the
// query cannot be prepared (sqlite3_errmsg tells why).
sqlite3_stmt* TakePreparedStatement(sqlite3* db, const char* sql);
// The statement is reset, its bindings cleared, and kept for the next use of its query.
void ReturnPreparedStatement(sqlite3* db, sqlite3_stmt* statement);
// Finalises the connection's kept statements; called before the connection closes, when none
// is in use.
void FinalizePreparedStatements(sqlite3* db);

}  // namespace platform
