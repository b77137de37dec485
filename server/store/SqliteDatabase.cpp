#include "server/store/SqliteDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rask::server::sql {
namespace {

// Every SQLite writer in the process queues here (see the header).
std::mutex& WriteLock() {
  static std::mutex lock;
  return lock;
}

constexpr int kMaxAttempts = 8;

// The store writes PostgreSQL's forms; SQLite numbers its parameters "?N" and
// has no row locks to ask for (its writers are serialised already).
std::string Translate(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  for (std::size_t i = 0; i < sql.size(); ++i) {
    if (sql[i] == '$' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
      out.push_back('?');
      continue;
    }
    out.push_back(sql[i]);
  }
  constexpr std::string_view kForUpdate = " FOR UPDATE";
  for (auto pos = out.find(kForUpdate); pos != std::string::npos; pos = out.find(kForUpdate)) {
    out.erase(pos, kForUpdate.size());
  }
  return out;
}

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(sqlite3* handle) : db(handle) {}
  ~SqliteConnection() override {
    for (auto& [text, stmt] : statements) sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
  }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  Dialect Kind() const override { return Dialect::Sqlite; }
  Failure LastFailure() const override { return last; }
  Status LockKey(std::int64_t /*key*/) override { return Ok(); }

  Result<Rows> Exec(std::string_view sql, std::initializer_list<Value> params) override {
    last = Failure::None;
    if (Status clean = RefuseUnstorable(params); !clean) return clean.Err();
    auto prepared = Prepare(sql);
    if (!prepared) return prepared.Err();
    sqlite3_stmt* stmt = prepared.Value();
    int index = 1;
    for (const Value& value : params) {
      int rc = SQLITE_OK;
      if (std::holds_alternative<std::nullptr_t>(value)) {
        rc = sqlite3_bind_null(stmt, index);
      } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(stmt, index, *number);
      } else {
        const auto text = std::get<std::string_view>(value);
        // An empty view may carry no pointer, which SQLite would store as NULL.
        rc = sqlite3_bind_text64(stmt, index, text.data() != nullptr ? text.data() : "", text.size(),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
      }
      if (rc != SQLITE_OK) return Fail(rc, stmt);
      ++index;
    }
    Rows rows;
    const int columns = sqlite3_column_count(stmt);
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return Fail(rc, stmt);
      Row row;
      row.Cells.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          row.Cells.emplace_back(std::nullopt);
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
          row.Cells.emplace_back(std::string(text == nullptr ? "" : text, size));
        }
      }
      rows.List.push_back(std::move(row));
    }
    rows.Changed = sqlite3_stmt_readonly(stmt) != 0 ? 0 : sqlite3_changes64(db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rows;
  }

  // Statements without parameters or results (BEGIN, COMMIT, PRAGMA ...).
  Status Plain(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return Ok();
    std::string text = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    last = Classify(rc);
    return MakeError(ErrorCode::Io, "sqlite: " + text);
  }

  bool InTransaction() const { return sqlite3_get_autocommit(db) == 0; }

 private:
  static Failure Classify(int rc) {
    const int primary = rc & 0xff;
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) return Failure::Unique;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Failure::Retryable;
    return Failure::Other;
  }

  Result<Rows> Fail(int rc, sqlite3_stmt* stmt) {
    const int extended = sqlite3_extended_errcode(db);
    last = Classify(extended != 0 ? extended : rc);
    std::string text = std::string("sqlite: ") + sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return MakeError(last == Failure::Unique ? ErrorCode::Refused : ErrorCode::Io, std::move(text));
  }

  Result<sqlite3_stmt*> Prepare(std::string_view sql) {
    std::string key(sql);
    if (auto it = statements.find(key); it != statements.end()) return it->second;
    const std::string translated = Translate(sql);
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db, translated.c_str(), static_cast<int>(translated.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
      last = Classify(rc);
      return MakeError(ErrorCode::Internal, std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    statements.emplace(std::move(key), stmt);
    return stmt;
  }

  sqlite3* db;
  std::unordered_map<std::string, sqlite3_stmt*> statements;
  Failure last = Failure::None;
};

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(SqliteOptions opts) : options(std::move(opts)) {}

  Dialect Kind() const override { return Dialect::Sqlite; }

  // Opens the first connection now so that a bad path fails at start-up.
  Status Open() {
    auto conn = Connect();
    if (!conn) return conn.Err();
    Release(std::move(conn).Value());
    return Ok();
  }

  Status RunWrite(const WriteWork& work) override {
    auto lease = Acquire();
    if (!lease) return lease.Err();
    auto& conn = *lease.Value().conn;
    std::lock_guard<std::mutex> guard(WriteLock());
    Status outcome = MakeError(ErrorCode::Io, "sqlite: the database stayed busy");
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
      if (Status begun = conn.Plain("BEGIN IMMEDIATE"); !begun) {
        if (conn.LastFailure() == Failure::Retryable) continue;
        return begun;
      }
      auto result = work(conn);
      if (!result) {
        const bool retry = conn.LastFailure() == Failure::Retryable;
        Rollback(conn);
        outcome = result.Err();
        if (retry) continue;
        return outcome;
      }
      if (!result.Value()) {
        Rollback(conn);
        return Ok();
      }
      if (Status committed = conn.Plain("COMMIT"); !committed) {
        const bool retry = conn.LastFailure() == Failure::Retryable;
        Rollback(conn);
        outcome = committed;
        if (retry) continue;
        return outcome;
      }
      return Ok();
    }
    return outcome;
  }

  Result<Rows> WriteOne(std::string_view sql, std::initializer_list<Value> params) override {
    auto lease = Acquire();
    if (!lease) return lease.Err();
    auto& conn = *lease.Value().conn;
    std::lock_guard<std::mutex> guard(WriteLock());
    Result<Rows> result = MakeError(ErrorCode::Io, "sqlite: the database stayed busy");
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
      result = conn.Exec(sql, params);
      if (result || conn.LastFailure() != Failure::Retryable) break;
    }
    return result;
  }

  Result<Rows> ReadOne(std::string_view sql, std::initializer_list<Value> params) override {
    auto lease = Acquire();
    if (!lease) return lease.Err();
    return lease.Value().conn->Exec(sql, params);
  }

  Status RunRead(const ReadWork& work) override {
    auto lease = Acquire();
    if (!lease) return lease.Err();
    auto& conn = *lease.Value().conn;
    if (Status begun = conn.Plain("BEGIN"); !begun) return begun;
    Status result = work(conn);
    Rollback(conn);  // nothing to keep: a read transaction only pins the snapshot
    return result;
  }

  Status RunExclusive(const ReadWork& work) override {
    auto lease = Acquire();
    if (!lease) return lease.Err();
    std::lock_guard<std::mutex> guard(WriteLock());
    return work(*lease.Value().conn);
  }

 private:
  struct Lease {
    SqliteDatabase* owner = nullptr;
    std::unique_ptr<SqliteConnection> conn;
    Lease(SqliteDatabase* o, std::unique_ptr<SqliteConnection> c) : owner(o), conn(std::move(c)) {}
    Lease(Lease&& other) noexcept : owner(std::exchange(other.owner, nullptr)), conn(std::move(other.conn)) {}
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() {
      if (owner != nullptr && conn) owner->Release(std::move(conn));
    }
  };

  static void Rollback(SqliteConnection& conn) {
    if (conn.InTransaction()) (void)conn.Plain("ROLLBACK");
  }

  Result<std::unique_ptr<SqliteConnection>> Connect() {
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(options.Path.c_str(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string text = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
      sqlite3_close_v2(handle);
      return MakeError(ErrorCode::Io, "sqlite: cannot open " + options.Path + ": " + text);
    }
    sqlite3_busy_timeout(handle, options.BusyTimeoutMs);
    sqlite3_extended_result_codes(handle, 1);
    auto conn = std::make_unique<SqliteConnection>(handle);
    // Switching a new file to WAL needs it to itself, and SQLite answers "locked" at once
    // instead of waiting when several processes or threads open it together.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.BusyTimeoutMs);
    auto mode = conn->Exec("PRAGMA journal_mode=WAL", {});
    while (!mode && conn->LastFailure() == Failure::Retryable &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      mode = conn->Exec("PRAGMA journal_mode=WAL", {});
    }
    if (!mode) return MakeError(ErrorCode::Io, mode.ErrorText() + " (" + options.Path + ")");
    if (mode.Value().Empty() || mode.Value().First().Text(0) != "wal") {
      return MakeError(ErrorCode::Io, "sqlite: " + options.Path + " cannot use write-ahead logging");
    }
    if (Status s = conn->Plain(options.FullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        !s) {
      return s.Err();
    }
    return conn;
  }

  Result<Lease> Acquire() {
    {
      std::lock_guard<std::mutex> guard(poolLock);
      if (!idle.empty()) {
        auto conn = std::move(idle.back());
        idle.pop_back();
        return Lease(this, std::move(conn));
      }
    }
    auto conn = Connect();
    if (!conn) return conn.Err();
    return Lease(this, std::move(conn).Value());
  }

  void Release(std::unique_ptr<SqliteConnection> conn) {
    std::lock_guard<std::mutex> guard(poolLock);
    idle.push_back(std::move(conn));
  }

  SqliteOptions options;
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
  std::call_once(quiet, [] { (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  auto db = std::make_unique<SqliteDatabase>(options);
  if (Status s = db->Open(); !s) return s.Err();
  return std::unique_ptr<Database>(std::move(db));
}

}  // namespace rask::server::sql
