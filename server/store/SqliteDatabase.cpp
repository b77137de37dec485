#include "server/store/SqliteDatabase.h"

#include <sqlite3.h>

#include <mutex>
#include <utility>
#include <vector>

#include "server/store/SqliteCheckpointer.h"
#include "server/store/SqliteConnection.h"
#include "server/store/SqliteGroupCommit.h"
#include "server/store/SqliteMutexes.h"

namespace rask::server::sql {
namespace {

// Held while anything in the process writes through SQLite: the group
// commits of every open database and the migrations. Queuing here is much
// cheaper than colliding on SQLite's own file lock.
std::mutex& WriteLock() {
  static std::mutex lock;
  return lock;
}

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(SqliteOptions opts) : options(std::move(opts)) {}

  Dialect Kind() const override { return Dialect::Sqlite; }

  // Opens the writer connection now so that a bad path fails at start-up.
  Status Open() {
    RASK_TRY_ASSIGN(auto writer, SqliteConnection::Open(options));
    RASK_TRY_ASSIGN(checkpoints, SqliteCheckpointer::Start(options, writer->Handle(), WriteLock()));
    writes = std::make_unique<SqliteGroupCommit>(std::move(writer), WriteLock());
    return Ok();
  }

  Status RunWrite(const WriteWork& work) override { return writes->Run(work); }
  Status RunBatch(const std::function<void()>& body) override { return writes->Gather(body); }
  bool GathersWrites() const override { return true; }

  Result<Rows> WriteOne(std::string_view sql, std::initializer_list<Value> params) override {
    if (auto inBatch = writes->WriteInBatch(sql, params)) return std::move(*inBatch);
    Result<Rows> result = Rows{};
    RASK_TRY(writes->Run([&](Connection& conn) -> Result<Finish> {
      result = conn.Exec(sql, params);
      if (!result) return result.Err();
      return Finish::Commit;
    }));
    return result;
  }

  Result<Rows> ReadOne(std::string_view sql, std::initializer_list<Value> params) override {
    if (auto inBatch = writes->ReadInBatch(sql, params)) return std::move(*inBatch);
    RASK_TRY_ASSIGN(const auto lease, Acquire());
    return lease.conn->Exec(sql, params);
  }

  Status RunRead(const ReadWork& work) override {
    RASK_TRY_ASSIGN(const auto lease, Acquire());
    auto& conn = *lease.conn;
    RASK_TRY(conn.Run("BEGIN"));
    Status result = work(conn);
    conn.Rollback();  // nothing to keep: a read transaction only pins the snapshot
    return result;
  }

  Status RunExclusive(const ReadWork& work) override {
    RASK_TRY_ASSIGN(const auto lease, Acquire());
    std::lock_guard<std::mutex> guard(WriteLock());
    return work(*lease.conn);
  }

 private:
  using Lease = PoolLease<SqliteDatabase, SqliteConnection>;
  friend Lease;

  // A reading connection: one per thread at a time, from a pool that grows on demand.
  Result<Lease> Acquire() {
    {
      std::lock_guard<std::mutex> guard(poolLock);
      if (!idle.empty()) {
        auto conn = std::move(idle.back());
        idle.pop_back();
        return Lease(this, std::move(conn));
      }
    }
    RASK_TRY_ASSIGN(auto conn, SqliteConnection::Open(options));
    return Lease(this, std::move(conn));
  }

  void Release(std::unique_ptr<SqliteConnection> conn) {
    std::lock_guard<std::mutex> guard(poolLock);
    idle.push_back(std::move(conn));
  }

  SqliteOptions options;
  // Before the writer, so that it goes after it: the writer's commits call it.
  std::unique_ptr<SqliteCheckpointer> checkpoints;
  std::unique_ptr<SqliteGroupCommit> writes;
  std::mutex poolLock;
  std::vector<std::unique_ptr<SqliteConnection>> idle;
};

}  // namespace

Result<std::unique_ptr<Database>> OpenSqlite(const SqliteOptions& options) {
  if (options.Path.empty()) return MakeError(ErrorCode::Invalid, "sqlite: the database path is empty");
  // SQLite's memory statistics take one process-wide mutex on every allocation, which
  // serialises readers on different connections. Only possible before SQLite starts;
  // if something else in the process started it first, the statistics stay on.
  static std::once_flag quiet;
  std::call_once(quiet, [] {
    (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)UseSpinningSqliteMutexes();
  });
  auto db = std::make_unique<SqliteDatabase>(options);
  RASK_TRY(db->Open());
  return std::unique_ptr<Database>(std::move(db));
}

}  // namespace rask::server::sql
