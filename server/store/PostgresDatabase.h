#pragma once
// PostgreSQL backend of the SQL layer (libpq).
//
// libpq calls block the calling thread, so the database keeps a fixed pool of
// connections checked out one per operation: a server thread waits for a free
// one rather than opening more than the pool size. Statements are prepared
// once per connection; parameters always travel apart from the SQL text.
// Transactions run at READ COMMITTED with row locks and atomic UPDATEs where a
// check and a change must hold together; deadlocks and serialisation failures
// rerun the transaction.
//
// RunBatch (the server's write lanes) runs every write of one thread on one
// connection inside one transaction, each write in a savepoint of its own,
// and commits once: a lane pays one commit, one fsync, for many requests. If
// the transaction is lost (BEGIN or COMMIT refused, the connection gone), the
// whole batch reports the failure; the next batch takes a fresh connection.
//
// RunExclusive holds a session advisory lock so that
// several nodes starting at once migrate the schema one after the other.

#include <memory>
#include <string>

#include "server/store/SqlDatabase.h"

namespace rask::server::sql {

struct PostgresOptions {
  std::string ConnectionUri;  // a libpq URI; never logged (it may hold a password)
  int PoolSize = 12;
  // Batches run side by side (0: 16); each may take a connection beyond the pool.
  int BatchLanes = 0;
};

// Connects once to check the URI and the server, then serves from the pool.
Result<std::unique_ptr<Database>> OpenPostgres(const PostgresOptions& options);

}  // namespace rask::server::sql
