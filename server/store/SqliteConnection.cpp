#include "server/store/SqliteConnection.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

#include "server/store/SqliteDatabase.h"

namespace rask::server::sql {
namespace {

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

Failure Classify(int rc) {
  const int primary = rc & 0xff;
  if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) return Failure::Unique;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Failure::Retryable;
  return Failure::Other;
}

}  // namespace

Result<std::unique_ptr<SqliteConnection>> SqliteConnection::Open(const SqliteOptions& options) {
  // A new database file is made private first: it holds password hashes and
  // players' data, and SQLite gives its journal files the same mode.
  if (!options.Path.empty() && options.Path != ":memory:" && options.Path.rfind("file:", 0) != 0) {
    const int made = ::open(options.Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0) ::close(made);
  }
  sqlite3* handle = nullptr;
  // "unix-excl" takes one lock on the file for the whole process at the first
  // access and keeps the WAL index in memory: a read then takes no lock on
  // the index file, which is the costliest step of a one-row read.
  const int rc = sqlite3_open_v2(options.Path.c_str(), &handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 options.Exclusive ? "unix-excl" : nullptr);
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
  while (!mode && conn->LastFailure() == Failure::Retryable && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    mode = conn->Exec("PRAGMA journal_mode=WAL", {});
  }
  if (!mode) return MakeError(ErrorCode::Io, mode.ErrorText() + " (" + options.Path + ")");
  if (mode.Value().Empty() || mode.Value().First().Text(0) != "wal") {
    return MakeError(ErrorCode::Io, "sqlite: " + options.Path + " cannot use write-ahead logging");
  }
  RASK_TRY(conn->Plain(options.FullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL"));
  return conn;
}

SqliteConnection::~SqliteConnection() {
  for (auto& [text, stmt] : statements) sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
}

Result<Rows> SqliteConnection::Exec(std::string_view sql, std::initializer_list<Value> params) {
  last = Failure::None;
  RASK_TRY(RefuseUnstorable(params));
  RASK_TRY_ASSIGN(sqlite3_stmt * stmt, Prepare(sql));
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

Status SqliteConnection::Plain(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return Ok();
  std::string text = message != nullptr ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  last = Classify(rc);
  return MakeError(ErrorCode::Io, "sqlite: " + text);
}

Status SqliteConnection::Run(std::string_view sql) {
  RASK_TRY(Exec(sql, {}));
  return Ok();
}

void SqliteConnection::Rollback() {
  if (InTransaction()) (void)Run("ROLLBACK");
}

Result<Rows> SqliteConnection::Fail(int rc, sqlite3_stmt* stmt) {
  const int extended = sqlite3_extended_errcode(db);
  last = Classify(extended != 0 ? extended : rc);
  std::string text = std::string("sqlite: ") + sqlite3_errmsg(db);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return MakeError(last == Failure::Unique ? ErrorCode::Refused : ErrorCode::Io, std::move(text));
}

Result<sqlite3_stmt*> SqliteConnection::Prepare(std::string_view sql) {
  if (auto it = statements.find(sql); it != statements.end()) return it->second;
  const std::string translated = Translate(sql);
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db, translated.c_str(), static_cast<int>(translated.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    last = Classify(rc);
    return MakeError(ErrorCode::Internal, std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  statements.emplace(std::string(sql), stmt);
  return stmt;
}

}  // namespace rask::server::sql
