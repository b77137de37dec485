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
// Concurrency: readers take connections from a pool that grows on demand
// (one per thread at a time) and run in parallel on WAL snapshots. Every
// write goes through one writer connection in group commits (see
// SqliteGroupCommit.h): writers queue, one leads a batch in one transaction
// under a process-wide lock, and a busy time-out covers other processes
// sharing the file. One connection keeps its page cache warm, and one commit
// for many writes measured several times the rate of a commit each.

#include <memory>
#include <string>

#include "server/store/SqlDatabase.h"

namespace rask::server::sql {

struct SqliteOptions {
  std::string Path;
  bool FullSync = false;
  int BusyTimeoutMs = 10000;
  // This process alone may open the file while it runs ("lock=exclusive"):
  // its connections then coordinate in memory and a read takes no file lock,
  // but `rask admin` and any other program are kept out until it closes.
  bool Exclusive = false;
};

// Opens the file (creating it) and checks that it is a usable database.
Result<std::unique_ptr<Database>> OpenSqlite(const SqliteOptions& options);

}  // namespace rask::server::sql
