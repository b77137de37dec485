#pragma once
// The versioned schema of the store. Migrations are applied in order at start
// under the database's exclusive lock, each in its own transaction together
// with its row in schema_migrations, so a crash mid-way leaves a database at
// some whole version and several nodes starting together apply each once.
// Migrations only ever add; nothing here drops or rewrites data.

#include "server/store/SqlDatabase.h"

namespace rask::server::sql {

// The version this build migrates to.
int LatestSchemaVersion();

// Brings the database up to LatestSchemaVersion(). Refuses a database whose version is
// newer than this build knows (an older binary must not write to it).
Status Migrate(Database& db, std::int64_t now);

// The version the database is at (0 for an empty database).
Result<int> CurrentSchemaVersion(Connection& conn);

}  // namespace rask::server::sql
