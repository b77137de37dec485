#pragma once
// The versioned schema of the store. Migrations are applied in order at start
// under the database's exclusive lock, each in its own transaction together
// with its row in schema_migrations, so a crash mid-way leaves a database at
// some whole version and several nodes starting together apply each once.
// Migrations only ever add: tables, columns and indexes (an index may be
// replaced by a better one), and what a new column holds for the rows already
// there; nothing here drops or rewrites stored values.

#include "server/store/SqlDatabase.h"

namespace rask::server::sql {

// The version this build migrates to.
int LatestSchemaVersion();

// Brings the database up to LatestSchemaVersion(). Refuses a database whose version is
// newer than this build knows (an older binary must not write to it).
Status Migrate(Database& db, std::int64_t now);
// The same up to `version` only (at most the latest), so that tests can fill a
// database as an older build left it and then migrate it.
Status MigrateTo(Database& db, int version, std::int64_t now);

// The version the database is at (0 for an empty database).
Result<int> CurrentSchemaVersion(Connection& conn);

}  // namespace rask::server::sql
