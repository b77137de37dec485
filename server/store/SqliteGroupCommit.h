#pragma once
// Write transactions of many threads committed together on one connection.
//
// Why: a small write costs far less than its commit (the WAL-index locks,
// the WAL frame header, the page cache a writer on another connection must
// reload), and handing one write lock from thread to thread per request left
// the server's cores idle half the time under load. Writers queue their
// work; the first to find no batch running leads: it runs every queued unit
// on the one writer connection inside a single transaction, each unit in its
// own savepoint so that a refusal or failure undoes that unit alone, commits
// once and wakes the others. A unit is reported done only after the commit
// that holds it succeeded, so an acknowledged write is exactly as durable as
// one committed on its own, and the units run one after another, so each
// sees what the units before it wrote, as if they had run serially.
//
// Gather goes one step further for a thread that answers many requests in a
// row (the server's write lane): its writes run at once inside one open
// transaction and report their outcome immediately, and the caller holds
// back the replies until Gather has committed.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "server/store/SqlDatabase.h"
#include "server/store/SqliteConnection.h"

namespace rask::server::sql {

class SqliteGroupCommit {
 public:
  // writer becomes the only connection that writes; processLock is held
  // while a batch runs, which keeps migrations (and other databases of the
  // process) from writing at the same time.
  SqliteGroupCommit(std::unique_ptr<SqliteConnection> writer, std::mutex& processLock);

  // Runs work as one unit of a write transaction and returns its outcome
  // once that transaction has committed (or failed). work finishing with
  // RollBack undoes its own changes only. Blocks the calling thread meanwhile.
  Status Run(const WriteWork& work);

  // Runs body with every write it makes on this thread (through Run) run at
  // once inside one transaction, which commits when body returns. The
  // returned status is that of the commit: an error means none of body's
  // writes may be taken as saved, whatever they reported. Nested calls join
  // the outer transaction.
  Status Gather(const std::function<void()>& body);

  // Inside Gather's body, on its thread: a read on the writer connection,
  // which sees the batch's writes so far. Its page cache stays warm there,
  // where a reading connection would reload the pages every commit changed
  // and take the WAL's read locks for one statement. Empty elsewhere.
  std::optional<Result<Rows>> ReadInBatch(std::string_view sql, std::initializer_list<Value> params);
  // Inside Gather's body, on its thread: one statement that writes, as a unit
  // of the batch. It needs no savepoint: SQLite undoes a failed statement's
  // changes itself, and the units before it stay. Empty elsewhere.
  std::optional<Result<Rows>> WriteInBatch(std::string_view sql, std::initializer_list<Value> params);

 private:
  struct Unit {
    const WriteWork* work = nullptr;
    Status outcome = Ok();
    bool done = false;
  };

  void RunBatch(const std::vector<Unit*>& batch);
  // Runs one unit of the transaction Gather holds open.
  Status RunGathered(const WriteWork& work);
  void Lead();
  void StopLeading();
  Status Begin();
  // Runs one unit inside its savepoint; false when the failure cost the whole
  // transaction (SQLite rolls back on some I/O errors and a full disk).
  bool RunUnit(Unit& unit);

  std::unique_ptr<SqliteConnection> writer;
  std::mutex& processLock;
  std::mutex queueLock;
  std::condition_variable finished;
  std::vector<Unit*> queue;    // waiting for the next batch
  std::vector<Unit*> running;  // the batch being run; touched by its leader only
  bool leading = false;
  // Gather's transaction: lost (an error) once a failure rolled it back.
  Status gathered = Ok();
};

}  // namespace rask::server::sql
