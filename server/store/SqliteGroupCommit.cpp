#include "server/store/SqliteGroupCommit.h"

#include <chrono>
#include <exception>
#include <utility>

namespace rask::server::sql {
namespace {
constexpr int kMaxBeginAttempts = 8;
// A "busy" that comes sooner than this came without waiting for the lock.
constexpr auto kImmediateBusy = std::chrono::milliseconds(50);
// The group commit whose Gather runs on this thread, if any.
thread_local SqliteGroupCommit* gathering = nullptr;
}  // namespace

SqliteGroupCommit::SqliteGroupCommit(std::unique_ptr<SqliteConnection> writerConnection, std::mutex& lock)
    : writer(std::move(writerConnection)), processLock(lock) {}

Status SqliteGroupCommit::Run(const WriteWork& work) {
  if (gathering == this) return RunGathered(work);
  Unit unit;
  unit.work = &work;
  std::unique_lock lock(queueLock);
  queue.push_back(&unit);
  while (!unit.done) {
    if (leading) {
      finished.wait(lock);
      continue;
    }
    // No batch is running: lead one with everything queued so far (this unit
    // included). Units queued meanwhile wait for the next leader.
    leading = true;
    running.swap(queue);
    lock.unlock();
    RunBatch(running);
    lock.lock();
    for (Unit* done : running) done->done = true;
    running.clear();
    leading = false;
    finished.notify_all();
  }
  return std::move(unit.outcome);
}

void SqliteGroupCommit::Lead() {
  std::unique_lock lock(queueLock);
  finished.wait(lock, [this] { return !leading; });
  leading = true;
}

void SqliteGroupCommit::StopLeading() {
  {
    const std::lock_guard lock(queueLock);
    leading = false;
  }
  // Writers that queued meanwhile elect the next leader.
  finished.notify_all();
}

Status SqliteGroupCommit::Gather(const std::function<void()>& body) {
  if (gathering == this) {
    body();
    return Ok();
  }
  Lead();
  std::unique_lock process(processLock);
  // Without a transaction the writes in body fail at once with its error;
  // body still runs, since its callers answer their requests from it.
  gathered = Begin();
  gathering = this;
  try {
    body();
  } catch (const std::exception&) {
    // The lane catches its requests' failures; this is memory exhaustion.
    gathered = MakeError(ErrorCode::Internal, "sqlite: the gathered writes failed");
  }
  gathering = nullptr;
  Status outcome = std::move(gathered);
  if (outcome) outcome = writer->Run("COMMIT");
  writer->Rollback();  // nothing left after a commit; everything undone otherwise
  process.unlock();
  StopLeading();
  return outcome;
}

std::optional<Result<Rows>> SqliteGroupCommit::ReadInBatch(std::string_view sql,
                                                           std::initializer_list<Value> params) {
  if (gathering != this) return std::nullopt;
  return writer->Exec(sql, params);
}

std::optional<Result<Rows>> SqliteGroupCommit::WriteInBatch(std::string_view sql,
                                                            std::initializer_list<Value> params) {
  if (gathering != this) return std::nullopt;
  if (!gathered) return Result<Rows>(gathered.Err());
  Result<Rows> result = writer->Exec(sql, params);
  if (!writer->InTransaction()) {
    // The failure rolled back the whole transaction: the rest fail too.
    gathered = MakeError(ErrorCode::Io, "sqlite: the transaction was rolled back");
    if (result) return Result<Rows>(gathered.Err());
  }
  return result;
}

Status SqliteGroupCommit::RunGathered(const WriteWork& work) {
  if (!gathered) return gathered;
  Unit unit;
  unit.work = &work;
  if (!RunUnit(unit)) {
    // Rolled back with every write gathered before it: the rest fail too.
    gathered = MakeError(ErrorCode::Io, "sqlite: the transaction was rolled back");
  }
  return std::move(unit.outcome);
}

Status SqliteGroupCommit::Begin() {
  Status begun = Ok();
  // The busy time-out already waits for other processes; a few more tries
  // cover SQLite answering "busy" at once when a lock cannot be waited for.
  for (int attempt = 0; attempt < kMaxBeginAttempts; ++attempt) {
    const auto started = std::chrono::steady_clock::now();
    begun = writer->Run("BEGIN IMMEDIATE");
    if (begun || writer->LastFailure() != Failure::Retryable) break;
    // Busy after the busy time-out waited in full: another process holds
    // the lock, and trying again would keep the players' requests hanging
    // for several time-outs instead of answering them with the error.
    if (std::chrono::steady_clock::now() - started >= kImmediateBusy) break;
  }
  return begun;
}

bool SqliteGroupCommit::RunUnit(Unit& unit) {
  if (auto saved = writer->Exec("SAVEPOINT unit", {}); !saved) {
    unit.outcome = saved.Err();
    return writer->InTransaction();
  }
  Result<Finish> result = Finish::RollBack;
  try {
    result = (*unit.work)(*writer);
  } catch (const std::exception&) {
    // Memory exhaustion inside another thread's work: fail that unit, not the batch.
    result = MakeError(ErrorCode::Internal, "sqlite: the write ran out of memory");
  }
  if (!writer->InTransaction()) {
    unit.outcome =
        result ? MakeError(ErrorCode::Io, "sqlite: the transaction was rolled back") : result.Err();
    return false;
  }
  if (!result || result.Value() == Finish::RollBack) {
    // Undo this unit's changes; the ones before it stay.
    (void)writer->Exec("ROLLBACK TO unit", {});
    if (!result) unit.outcome = result.Err();
  }
  (void)writer->Exec("RELEASE unit", {});
  return writer->InTransaction();
}

void SqliteGroupCommit::RunBatch(const std::vector<Unit*>& batch) {
  const std::lock_guard process(processLock);
  std::size_t first = 0;  // the first unit of the open transaction
  Status begun = Begin();
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (!begun) {
      batch[i]->outcome = begun;
      continue;
    }
    if (!RunUnit(*batch[i])) {
      // The transaction is gone and took the earlier units' changes with it;
      // none of them has been acknowledged, so they fail with it.
      for (std::size_t k = first; k < i; ++k) {
        if (batch[k]->outcome)
          batch[k]->outcome = MakeError(ErrorCode::Io, "sqlite: the transaction was rolled back");
      }
      first = i + 1;
      begun = Begin();
    }
  }
  if (!begun) return;
  if (Status committed = writer->Run("COMMIT"); !committed) {
    writer->Rollback();
    for (std::size_t k = first; k < batch.size(); ++k) {
      if (batch[k]->outcome) batch[k]->outcome = committed;
    }
  }
}

}  // namespace rask::server::sql
