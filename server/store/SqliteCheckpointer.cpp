#include "server/store/SqliteCheckpointer.h"

#include <utility>

#include "server/store/SqliteConnection.h"
#include "server/store/SqliteDatabase.h"

namespace rask::server::sql {

Result<std::unique_ptr<SqliteCheckpointer>> SqliteCheckpointer::Start(const SqliteOptions& options,
                                                                      sqlite3* writer, std::mutex& writers) {
  RASK_TRY_ASSIGN(auto own, SqliteConnection::Open(options));
  std::unique_ptr<SqliteCheckpointer> made(new SqliteCheckpointer(std::move(own), writers));
  // Replaces SQLite's automatic checkpoint, which is itself a WAL hook.
  sqlite3_wal_hook(writer, &SqliteCheckpointer::AfterCommit, made.get());
  return made;
}

SqliteCheckpointer::SqliteCheckpointer(std::unique_ptr<SqliteConnection> own, std::mutex& writerLock)
    : connection(std::move(own)), writers(writerLock) {
  thread = std::thread([this] { Loop(); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
  {
    const std::lock_guard guard(lock);
    stopping = true;
  }
  wake.notify_one();
  thread.join();
}

int SqliteCheckpointer::AfterCommit(void* self, sqlite3* writer, const char* schema, int pages) {
  auto* checkpointer = static_cast<SqliteCheckpointer*>(self);
  if (pages >= WriterTakesOver) {
    // Behind (a slow disk, a reader holding old pages): the writer helps
    // rather than letting the WAL grow.
    (void)sqlite3_wal_checkpoint_v2(writer, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
  }
  if (pages < StartAtPages || checkpointer->asked.exchange(true)) return SQLITE_OK;
  {
    const std::lock_guard guard(checkpointer->lock);
    checkpointer->wanted = true;
  }
  checkpointer->wake.notify_one();
  return SQLITE_OK;
}

void SqliteCheckpointer::Loop() {
  for (;;) {
    {
      std::unique_lock guard(lock);
      wake.wait(guard, [this] { return wanted || stopping; });
      if (stopping) return;
      wanted = false;
    }
    // The first pass copies the bulk while the writer goes on; the second
    // only what came meanwhile, with the writer waiting, so that the next
    // write starts the WAL over. A failure (busy, a disk error) leaves the
    // pages in the WAL, where they are as safe as before; the next commit
    // past the mark asks again.
    int rc =
        sqlite3_wal_checkpoint_v2(connection->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      const std::lock_guard between(writers);
      rc = sqlite3_wal_checkpoint_v2(connection->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                     nullptr);
    }
    if (rc == SQLITE_OK) completed.fetch_add(1);
    asked.store(false);
  }
}

}  // namespace rask::server::sql
