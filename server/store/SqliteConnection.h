#pragma once
// One SQLite connection of the SQL layer: translates the store's PostgreSQL
// forms, binds parameters, caches prepared statements and classifies errors.
// Used by one thread at a time.

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/store/SqlDatabase.h"

namespace rask::server::sql {

struct SqliteOptions;

class SqliteConnection final : public Connection {
 public:
  // Opens the file (creating it) in WAL mode with the options' durability and
  // busy time-out.
  static Result<std::unique_ptr<SqliteConnection>> Open(const SqliteOptions& options);

  explicit SqliteConnection(sqlite3* handle) : db(handle) {}
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  Dialect Kind() const override { return Dialect::Sqlite; }
  Failure LastFailure() const override { return last; }
  // SQLite needs no key locks: its writers are serialised already.
  Status LockKey(std::int64_t /*key*/) override { return Ok(); }
  Result<Rows> Exec(std::string_view sql, std::initializer_list<Value> params) override;

  // Statements without parameters or results (PRAGMA ..., several in one text).
  Status Plain(const char* sql);
  // One such statement that runs over and over (BEGIN, COMMIT): prepared
  // once, where Plain parses its text on every call.
  Status Run(std::string_view sql);
  bool InTransaction() const { return sqlite3_get_autocommit(db) == 0; }
  // Rolls back the open transaction, if any.
  void Rollback();
  sqlite3* Handle() const { return db; }

 private:
  // Heterogeneous lookup: a statement is found by its text without copying it.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  Result<Rows> Fail(int rc, sqlite3_stmt* stmt);
  Result<sqlite3_stmt*> Prepare(std::string_view sql);

  sqlite3* db;
  std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> statements;
  Failure last = Failure::None;
};

}  // namespace rask::server::sql
