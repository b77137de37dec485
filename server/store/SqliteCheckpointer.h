#pragma once
// Copies the WAL back into the database file on a thread of its own.
//
// SQLite checkpoints on the committing connection by default, once the WAL
// holds 1,000 pages: the writer then copies the pages and waits for two or
// three fsyncs (milliseconds on a disk), and every request of the batch
// behind it waits too. Here the writer only notes the WAL's size after each
// commit; this thread runs a passive checkpoint (which never blocks the
// writer or the readers) on its own connection. That pass cannot catch up with a
// writer that never pauses, and SQLite starts the WAL over from its
// beginning only when a write finds it wholly copied; so a second, short
// pass (the pages written during the first) runs while holding the writers'
// lock, between two batches. Should it still fall far behind, the writer
// checkpoints itself, so the WAL cannot grow without bound.

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/common/Result.h"

namespace rask::server::sql {

struct SqliteOptions;
class SqliteConnection;

class SqliteCheckpointer {
 public:
  static constexpr int StartAtPages = 1000;      // SQLite's own default
  static constexpr int WriterTakesOver = 16000;  // about 64 MB of WAL

  // Opens the thread's connection and takes over `writer`'s checkpoints;
  // `writers` is held by whoever writes (see SqliteGroupCommit).
  static Result<std::unique_ptr<SqliteCheckpointer>> Start(const SqliteOptions& options, sqlite3* writer,
                                                           std::mutex& writers);
  // Stops the thread; the writer's checkpoints stay with this object's
  // hook, so destroy it only after the writer has closed or stopped writing.
  ~SqliteCheckpointer();
  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

  // Checkpoints completed by the thread so far (for tests).
  long Completed() const { return completed.load(); }

 private:
  SqliteCheckpointer(std::unique_ptr<SqliteConnection> own, std::mutex& writers);
  static int AfterCommit(void* self, sqlite3* writer, const char* schema, int pages);
  void Loop();

  std::unique_ptr<SqliteConnection> connection;
  std::mutex& writers;
  std::mutex lock;
  std::condition_variable wake;
  bool wanted = false;
  bool stopping = false;
  std::atomic<bool> asked{false};  // a checkpoint is wanted or running: the writer need not ask again
  std::atomic<long> completed{0};
  std::thread thread;
};

}  // namespace rask::server::sql
