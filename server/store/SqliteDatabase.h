#pragma once
// SQLite backend of the SQL layer.
//
// Durability: the database runs in WAL mode. By default synchronous=NORMAL:
// a commit is in the operating system's hands when it is acknowledged, so it
// survives the server process being killed at any moment (SIGKILL, crash,
// OOM killer), and the file can never be corrupted; only a power cut or
// kernel crash may lose the last few commits. That is the trade the measured
// request rates rely on. "sync=full" fsyncs the log on every commit as well,
// for deployments that must not lose a commit even to a power cut.
//
// Concurrency: one connection per thread at a time from a pool that grows on
// demand; readers run in parallel on WAL snapshots, writers take one
// process-wide lock before BEGIN IMMEDIATE (measured much faster than letting
// writers collide on SQLite's own lock) and a busy time-out covers other
// processes sharing the file.

#include <memory>
#include <string>

#include "server/store/SqlDatabase.h"

namespace rask::server::sql {

struct SqliteOptions {
  std::string Path;
  bool FullSync = false;
  int BusyTimeoutMs = 10000;
};

// Opens the file (creating it) and checks that it is a usable database.
Result<std::unique_ptr<Database>> OpenSqlite(const SqliteOptions& options);

}  // namespace rask::server::sql
