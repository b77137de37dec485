#include "server/store/PostgresDatabase.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rask::server::sql {
namespace {

constexpr int kMaxAttempts = 8;
// A unit of a batch that conflicts is rerun fewer times: the batch keeps the
// locks of the units before it, so a conflict with them does not go away.
constexpr int kMaxUnitAttempts = 3;
// Lanes beside each other by default: each holds one connection and runs its
// batch's round trips one after another, so a few of them keep the server's
// cores and the database busy at once.
constexpr int kBatchLanes = 16;
// The session advisory lock that serialises schema migrations across nodes.
constexpr std::int64_t kSchemaLockKey = 0x7261736b5363686dLL;  // "raskSchm"

void IgnoreNotice(void* /*arg*/, const char* /*message*/) {}

std::string Trimmed(const char* text) {
  std::string out = text != nullptr ? text : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

class PgConnection final : public Connection {
 public:
  explicit PgConnection(PGconn* handle) : conn(handle) {}
  ~PgConnection() override { PQfinish(conn); }
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  Dialect Kind() const override { return Dialect::Postgres; }
  Failure LastFailure() const override { return last; }

  Status LockKey(std::int64_t key) override {
    RASK_TRY(Exec("SELECT pg_advisory_xact_lock($1)", {key}));
    return Ok();
  }

  Result<Rows> Exec(std::string_view sql, std::initializer_list<Value> params) override {
    last = Failure::None;
    RASK_TRY(RefuseUnstorable(params));
    // A statement prepared here first would run before the deferred ones.
    if (!deferred.empty() && !prepared.contains(std::string(sql))) RASK_TRY(Plain(nullptr));
    RASK_TRY_ASSIGN(const auto name, Prepare(sql));
    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<int> lengths;
    texts.reserve(params.size());
    for (const Value& value : params) {
      if (std::holds_alternative<std::nullptr_t>(value)) {
        texts.emplace_back();
      } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        texts.push_back(std::to_string(*number));
      } else {
        texts.emplace_back(std::get<std::string_view>(value));
      }
    }
    std::size_t i = 0;
    for (const Value& value : params) {
      values.push_back(std::holds_alternative<std::nullptr_t>(value) ? nullptr : texts[i].c_str());
      lengths.push_back(static_cast<int>(texts[i].size()));
      ++i;
    }
    PGresult* res = deferred.empty() ? PQexecPrepared(conn, name.c_str(), static_cast<int>(values.size()),
                                                      values.data(), lengths.data(), nullptr, 0)
                                     : Pipelined(name, values, lengths);
    auto rows = Collect(res);
    PQclear(res);
    return rows;
  }

  // Runs sql (several statements may be given as one text, without
  // parameters) after the deferred statements, in one round trip; null runs
  // only the deferred ones.
  Status Plain(const char* sql) {
    last = Failure::None;
    PGresult* res = Simple(sql);
    auto rows = Collect(res);
    PQclear(res);
    RASK_TRY(rows);
    return Ok();
  }

  // Statements without parameters that go out with the next one, in its
  // round trip: a batch's savepoints, so that a write of one statement costs
  // the lane one round trip.
  void Defer(const char* sql) { deferred.push_back(sql); }
  void DropDeferred() {
    deferred.clear();
    deferredFailed = false;
  }
  // A deferred statement failed at its last sending: what came after it did not run.
  bool DeferredFailed() const { return deferredFailed; }

  bool Healthy() const { return !broken && PQstatus(conn) == CONNECTION_OK; }
  // Whether an idle connection is still worth using. Nothing arrives on an idle
  // connection of ours except the server closing it (restart, idle time-out, terminated
  // backend: a last error message, then end of stream), so any input means it is gone.
  // One poll, no round trip.
  bool StillUp() {
    pollfd watch{PQsocket(conn), POLLIN, 0};
    return Healthy() && watch.fd >= 0 && poll(&watch, 1, 0) == 0;
  }
  bool InTransaction() const { return PQtransactionStatus(conn) != PQTRANS_IDLE; }
  // A statement failed inside the open transaction, which can only be rolled back now.
  bool Aborted() const { return PQtransactionStatus(conn) == PQTRANS_INERROR; }

  // COMMIT of an aborted transaction rolls back and still answers without an
  // error (its tag says ROLLBACK): that must not pass for a commit.
  Status Commit() {
    last = Failure::None;
    PGresult* res = Simple("COMMIT");
    auto rows = Collect(res);
    const bool committed = rows && std::string_view(PQcmdStatus(res)) == "COMMIT";
    PQclear(res);
    RASK_TRY(rows);
    if (!committed) return MakeError(ErrorCode::Io, "postgresql: the transaction was rolled back");
    return Ok();
  }

 private:
  Result<Rows> Collect(PGresult* res) {
    const ExecStatusType status = res != nullptr ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      const char* state = res != nullptr ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
      const std::string code = state != nullptr ? state : "";
      if (code == "23505") {
        last = Failure::Unique;
      } else if (code == "40001" || code == "40P01" || code == "55P03") {
        last = Failure::Retryable;
      } else {
        last = Failure::Other;
      }
      std::string text =
          "postgresql: " + Trimmed(res != nullptr ? PQresultErrorMessage(res) : PQerrorMessage(conn));
      return MakeError(last == Failure::Unique ? ErrorCode::Refused : ErrorCode::Io, std::move(text));
    }
    Rows rows;
    const int count = PQntuples(res);
    const int columns = PQnfields(res);
    rows.List.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
      Row row;
      row.Cells.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(res, r, c) != 0) {
          row.Cells.emplace_back(std::nullopt);
        } else {
          row.Cells.emplace_back(
              std::string(PQgetvalue(res, r, c), static_cast<std::size_t>(PQgetlength(res, r, c))));
        }
      }
      rows.List.push_back(std::move(row));
    }
    const char* changed = PQcmdTuples(res);
    if (changed != nullptr && *changed != '\0') {
      const std::string_view digits(changed);
      std::from_chars(digits.data(), digits.data() + digits.size(), rows.Changed);
    }
    return rows;
  }

  PGresult* Simple(const char* sql) {
    if (deferred.empty()) return PQexec(conn, sql != nullptr ? sql : "");
    std::string text;
    for (const char* before : std::exchange(deferred, {}))
      text.append(text.empty() ? "" : "; ").append(before);
    if (sql != nullptr) text.append("; ").append(sql);
    PGresult* res = PQexec(conn, text.c_str());
    const ExecStatusType status = res != nullptr ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    // Which statement failed is not told: count it against the deferred ones.
    deferredFailed = status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
    return res;
  }

  // The deferred statements and a prepared one, sent together and answered
  // together. Returns the prepared statement's result, or the first failure
  // before it (after which the server ran nothing more).
  PGresult* Pipelined(const std::string& name, const std::vector<const char*>& values,
                      const std::vector<int>& lengths) {
    const std::vector<const char*> before = std::exchange(deferred, {});
    deferredFailed = true;
    if (PQenterPipelineMode(conn) != 1) return nullptr;
    bool sent = true;
    for (const char* sql : before) {
      sent = sent && PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    }
    sent = sent &&
           PQsendQueryPrepared(conn, name.c_str(), static_cast<int>(values.size()), values.data(),
                               lengths.data(), nullptr, 0) == 1 &&
           PQpipelineSync(conn) == 1;
    PGresult* outcome = nullptr;
    bool deferredOk = sent;
    // Each statement's result ends with a null; the sync's result ends the lot.
    std::size_t statement = 0;
    bool ended = false;  // the last result was a statement's null
    while (sent) {
      PGresult* res = PQgetResult(conn);
      if (res == nullptr) {
        if (ended || PQstatus(conn) != CONNECTION_OK) break;  // nothing more will come
        ended = true;
        ++statement;
        continue;
      }
      ended = false;
      const ExecStatusType status = PQresultStatus(res);
      if (status == PGRES_PIPELINE_SYNC) {
        PQclear(res);
        break;
      }
      const bool failed = status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
      if (failed && statement < before.size()) deferredOk = false;
      if (outcome == nullptr && (failed || statement == before.size())) {
        outcome = res;
      } else {
        PQclear(res);
      }
    }
    // A connection left in pipeline mode cannot run anything else: give it up.
    if (PQexitPipelineMode(conn) != 1) broken = true;
    deferredFailed = !deferredOk || broken;
    return outcome;
  }

  Result<std::string> Prepare(std::string_view sql) {
    std::string key(sql);
    if (auto it = prepared.find(key); it != prepared.end()) return it->second;
    std::string name = "s" + std::to_string(prepared.size());
    PGresult* res = PQprepare(conn, name.c_str(), key.c_str(), 0, nullptr);
    auto done = Collect(res);
    PQclear(res);
    RASK_TRY(done);
    prepared.emplace(std::move(key), name);
    return name;
  }

  PGconn* conn;
  std::unordered_map<std::string, std::string> prepared;
  Failure last = Failure::None;
  std::vector<const char*> deferred;  // literals
  bool deferredFailed = false;
  bool broken = false;
};

class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(PostgresOptions opts) : options(std::move(opts)) {
    if (options.PoolSize < 1) options.PoolSize = 1;
    if (options.BatchLanes < 1) options.BatchLanes = kBatchLanes;
  }

  Dialect Kind() const override { return Dialect::Postgres; }

  Status Open() {
    RASK_TRY_ASSIGN(auto conn, Connect());
    std::lock_guard<std::mutex> guard(poolLock);
    ++open;
    idle.push_back(std::move(conn));
    return Ok();
  }

  Status RunWrite(const WriteWork& work) override {
    if (Batch* batch = Gathering(); batch != nullptr) return RunUnit(*batch, work);
    Status outcome = MakeError(ErrorCode::Io, "postgresql: the transaction kept conflicting");
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
      RASK_TRY_ASSIGN(const auto lease, Acquire());
      auto& conn = *lease.conn;
      RASK_TRY(conn.Plain("BEGIN"));
      auto result = work(conn);
      if (!result) {
        const bool retry = conn.LastFailure() == Failure::Retryable;
        Rollback(conn);
        outcome = result.Err();
        if (!retry) return outcome;
        Backoff(attempt);
        continue;
      }
      if (result.Value() == Finish::RollBack) {
        Rollback(conn);
        return Ok();
      }
      // A failed COMMIT is not retried: the server may have applied it.
      Status committed = conn.Commit();
      if (!committed) Rollback(conn);
      return committed;
    }
    return outcome;
  }

  Result<Rows> WriteOne(std::string_view sql, std::initializer_list<Value> params) override {
    if (Batch* batch = Gathering(); batch != nullptr) {
      Result<Rows> result = Rows{};
      RASK_TRY(RunUnit(*batch, [&](Connection& conn) -> Result<Finish> {
        result = conn.Exec(sql, params);
        if (!result) return result.Err();
        return Finish::Commit;
      }));
      return result;
    }
    Result<Rows> result = MakeError(ErrorCode::Io, "postgresql: the statement kept conflicting");
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
      RASK_TRY_ASSIGN(const auto lease, Acquire());
      auto& conn = *lease.conn;
      result = conn.Exec(sql, params);
      if (result || conn.LastFailure() != Failure::Retryable) break;
      Backoff(attempt);
    }
    return result;
  }

  // Reads are safe to repeat, so one that meets a connection lost under it runs again on
  // a new one.
  Result<Rows> ReadOne(std::string_view sql, std::initializer_list<Value> params) override {
    Result<Rows> result = MakeError(ErrorCode::Io, "postgresql: no connection");
    for (int attempt = 0; attempt < 2; ++attempt) {
      RASK_TRY_ASSIGN(const auto lease, Acquire());
      result = lease.conn->Exec(sql, params);
      if (result || lease.conn->Healthy()) break;
    }
    return result;
  }

  Status RunRead(const ReadWork& work) override {
    Status result = MakeError(ErrorCode::Io, "postgresql: no connection");
    for (int attempt = 0; attempt < 2; ++attempt) {
      RASK_TRY_ASSIGN(const auto lease, Acquire());
      auto& conn = *lease.conn;
      result = conn.Plain("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
      if (result) {
        result = work(conn);
        Rollback(conn);
      }
      if (result || conn.Healthy()) break;
    }
    return result;
  }

  // One transaction on one connection for every write body makes on this
  // thread; each write is a unit in its own savepoint, so a refused or failed
  // one undoes only itself, and reports its outcome at once. The connection
  // is taken, and BEGIN sent, with the first write. Reads keep to their own
  // connections, as they do beside SQLite's batches.
  Status RunBatch(const std::function<void()>& body) override {
    if (Gathering() != nullptr) {
      body();  // a nested batch joins the outer one
      return Ok();
    }
    Batch batch;
    batch.owner = this;
    batch.outer = std::exchange(Current(), &batch);
    try {
      body();
    } catch (const std::exception&) {
      // The lane catches its requests' failures; this is memory exhaustion.
      batch.state = MakeError(ErrorCode::Internal, "postgresql: the gathered writes failed");
    }
    Current() = batch.outer;
    if (!batch.lease) return batch.state;  // nothing was written
    PgConnection& conn = *batch.lease->conn;
    Status outcome = std::move(batch.state);
    if (outcome) outcome = conn.Commit();
    Rollback(conn);  // nothing left after a commit; everything undone otherwise
    return outcome;
  }
  bool GathersWrites() const override { return true; }
  int BatchLanes() const override { return options.BatchLanes; }
  // Below the 64 savepoints a session's snapshot entry holds (one per write).
  std::size_t BatchLimit() const override { return 60; }

  Status RunExclusive(const ReadWork& work) override {
    RASK_TRY_ASSIGN(const auto lease, Acquire());
    auto& conn = *lease.conn;
    RASK_TRY(conn.Exec("SELECT pg_advisory_lock($1)", {kSchemaLockKey}));
    Status result = work(conn);
    Rollback(conn);
    (void)conn.Exec("SELECT pg_advisory_unlock($1)", {kSchemaLockKey});
    return result;
  }

 private:
  using Lease = PoolLease<PostgresDatabase, PgConnection>;
  friend Lease;

  // The transaction RunBatch holds open on this thread.
  struct Batch {
    PostgresDatabase* owner = nullptr;
    Batch* outer = nullptr;  // another database's batch that this one interrupted
    std::optional<Lease> lease;
    // An error once the transaction is lost (connection gone, BEGIN refused):
    // every later unit fails with it, and nothing of the batch commits.
    Status state = Ok();
    bool begun = false;   // the connection is taken, BEGIN sent or on its way
    bool marked = false;  // the last unit's savepoint is still set
  };
  static Batch*& Current() {
    thread_local Batch* batch = nullptr;
    return batch;
  }
  Batch* Gathering() {
    Batch* batch = Current();
    return batch != nullptr && batch->owner == this ? batch : nullptr;
  }

  static Status Lose(Batch& batch, Error why) {
    batch.state = std::move(why);
    return batch.state;
  }

  // Takes a connection for the batch. BEGIN and the first unit's savepoint
  // go out with that unit's first statement.
  Status Take(Batch& batch) {
    batch.lease.reset();
    auto lease = Acquire();
    if (!lease) return lease.Err();
    batch.lease.emplace(std::move(lease).Value());
    batch.lease->conn->Defer("BEGIN");
    batch.lease->conn->Defer("SAVEPOINT unit");
    batch.begun = batch.marked = true;
    return Ok();
  }

  // Runs one unit of the batch's transaction inside its savepoint, again from
  // that savepoint when it meets a retryable conflict.
  Status RunUnit(Batch& batch, const WriteWork& work) {
    if (!batch.state) return batch.state;
    // The batch's first unit may run again on another connection when its
    // own turns out closed (the server restarted while it sat in the pool):
    // its transaction holds nothing else.
    bool first = !batch.begun;
    bool marked = false;  // this run's savepoint is set already
    if (first) {
      if (Status taken = Take(batch); !taken) return Lose(batch, taken.Err());
      marked = true;
    }
    Status outcome = MakeError(ErrorCode::Io, "postgresql: the write kept conflicting");
    for (int attempt = 0; attempt < kMaxUnitAttempts; ++attempt) {
      PgConnection& conn = *batch.lease->conn;
      if (!marked) {
        // Sent with the unit's first statement: the previous unit's savepoint
        // is released and this one's set in the same round trip.
        if (batch.marked) conn.Defer("RELEASE SAVEPOINT unit");
        conn.Defer("SAVEPOINT unit");
        batch.marked = true;
      }
      Result<Finish> result = Finish::RollBack;
      try {
        result = work(conn);
      } catch (const std::exception&) {
        // Memory exhaustion inside one request's work: fail that unit, not the batch.
        result = MakeError(ErrorCode::Internal, "postgresql: the write ran out of memory");
      }
      if (!conn.Healthy() && std::exchange(first, false)) {
        Rollback(conn);
        if (Status taken = Take(batch); !taken) return Lose(batch, taken.Err());
        marked = true;
        --attempt;
        continue;
      }
      first = false;
      if (!conn.Healthy() || conn.DeferredFailed()) {
        return Lose(batch, result ? MakeError(ErrorCode::Io, "postgresql: the batch's transaction was lost")
                                  : result.Err());
      }
      const bool aborted = conn.Aborted();
      if (result && result.Value() == Finish::Commit && !aborted) return Ok();
      const bool retry = !result && conn.LastFailure() == Failure::Retryable;
      // Undo this unit's changes; the units before it stay, and so does the
      // savepoint, for a rerun.
      if (Status undone = conn.Plain("ROLLBACK TO SAVEPOINT unit"); !undone) return Lose(batch, undone.Err());
      marked = true;
      if (result && result.Value() == Finish::RollBack) return Ok();
      if (result) return MakeError(ErrorCode::Io, "postgresql: a statement of the write failed");
      outcome = result.Err();
      if (!retry) return outcome;
      Backoff(attempt);
    }
    return outcome;
  }

  static void Rollback(PgConnection& conn) {
    conn.DropDeferred();
    if (conn.Healthy() && conn.InTransaction()) (void)conn.Plain("ROLLBACK");
  }

  static void Backoff(int attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1 << std::min(attempt, 6)));
  }

  Result<std::unique_ptr<PgConnection>> Connect() {
    PGconn* handle = PQconnectdb(options.ConnectionUri.c_str());
    if (handle == nullptr) return MakeError(ErrorCode::Io, "postgresql: out of memory");
    if (PQstatus(handle) != CONNECTION_OK) {
      std::string text = "postgresql: cannot connect: " + Trimmed(PQerrorMessage(handle));
      PQfinish(handle);
      return MakeError(ErrorCode::Transport, std::move(text));
    }
    PQsetNoticeProcessor(handle, IgnoreNotice, nullptr);
    return std::make_unique<PgConnection>(handle);
  }

  Result<Lease> Acquire() {
    // A batch's connection comes on top of the pool, so that the lanes do not
    // queue behind the server threads' reads. A thread whose batch holds a
    // connection (and its locks) never waits for another: the threads holding
    // the rest may be waiting for those locks. So the pool may grow past its
    // size by two connections per lane.
    const Batch* batch = Gathering();
    const bool holding = batch != nullptr && batch->lease.has_value();
    const int limit = options.PoolSize + (batch != nullptr ? options.BatchLanes : 0);
    std::unique_lock<std::mutex> guard(poolLock);
    available.wait(guard, [&] { return holding || !idle.empty() || open < limit; });
    if (!idle.empty()) {
      auto conn = std::move(idle.back());
      idle.pop_back();
      guard.unlock();
      if (conn->StillUp()) return Lease(this, std::move(conn));
      conn.reset();  // its slot goes to a new connection below
    } else {
      ++open;  // reserve the slot, then connect without holding the lock
      guard.unlock();
    }
    auto conn = Connect();
    if (!conn) {
      guard.lock();
      --open;
      available.notify_one();
      return conn.Err();
    }
    return Lease(this, std::move(conn).Value());
  }

  // A connection the server dropped is closed here; the next Acquire opens a new one.
  void Release(std::unique_ptr<PgConnection> conn) {
    std::lock_guard<std::mutex> guard(poolLock);
    if (conn->Healthy() && !conn->InTransaction()) {
      idle.push_back(std::move(conn));
    } else {
      --open;
    }
    available.notify_one();
  }

  PostgresOptions options;
  std::mutex poolLock;
  std::condition_variable available;
  std::vector<std::unique_ptr<PgConnection>> idle;
  int open = 0;
};

}  // namespace

Result<std::unique_ptr<Database>> OpenPostgres(const PostgresOptions& options) {
  auto db = std::make_unique<PostgresDatabase>(options);
  RASK_TRY(db->Open());
  return std::unique_ptr<Database>(std::move(db));
}

}  // namespace rask::server::sql
