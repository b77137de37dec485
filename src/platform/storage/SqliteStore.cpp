#include <sqlite3.h>

#include <bit>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/storage/KeyValueStore.h"

namespace rask::storage {
namespace {

// Marks a file as ours ("RASK" in the header), so that a SQLite database of
// some other program is refused instead of having a table added to it.
constexpr std::int32_t applicationId = 0x5241534B;

// Each value keeps its type: reading it as another type gives the fallback.
enum class Kind : int { Text = 1, Int = 2, Float = 3 };

constexpr const char* schema =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

class SqliteStore final : public KeyValueStore {
 public:
  SqliteStore(sqlite3* database, std::string filePath) : db(database), path(std::move(filePath)) {}
  ~SqliteStore() override {
    sqlite3_finalize(upsert);
    sqlite3_finalize(select);
    sqlite3_finalize(remove);
    sqlite3_close_v2(db);
  }
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  Status Prepare() {
    if (sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES (?1, ?2, ?3)", -1,
                           SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, "SELECT kind, value FROM settings WHERE key = ?1", -1,
                           SQLITE_PREPARE_PERSISTENT, &select, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove,
                           nullptr) != SQLITE_OK) {
      return MakeError(ErrorCode::Corrupt,
                       "settings file " + path + " has an unexpected layout: " + sqlite3_errmsg(db));
    }
    return Ok();
  }

  Status SetString(const std::string& key, const std::string& value) override {
    std::lock_guard lock(mutex);
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
      return MakeError(ErrorCode::Invalid, "stored value too large");
    }
    if (!BindKey(upsert, key)) return WriteError();
    sqlite3_bind_int(upsert, 2, static_cast<int>(Kind::Text));
    sqlite3_bind_text(upsert, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return Write(upsert);
  }
  Status SetInt(const std::string& key, std::int32_t value) override {
    std::lock_guard lock(mutex);
    if (!BindKey(upsert, key)) return WriteError();
    sqlite3_bind_int(upsert, 2, static_cast<int>(Kind::Int));
    sqlite3_bind_int(upsert, 3, value);
    return Write(upsert);
  }
  Status SetFloat(const std::string& key, float value) override {
    std::lock_guard lock(mutex);
    if (!BindKey(upsert, key)) return WriteError();
    sqlite3_bind_int(upsert, 2, static_cast<int>(Kind::Float));
    // The bit pattern, not a REAL: SQLite stores NaN as NULL, and this keeps
    // every float (NaN, -0, infinities) exactly as it was written.
    sqlite3_bind_int64(upsert, 3, std::bit_cast<std::uint32_t>(value));
    return Write(upsert);
  }

  std::string GetString(const std::string& key, const std::string& fallback) const override {
    std::lock_guard lock(mutex);
    std::string result = fallback;
    Read(key, Kind::Text, [&](sqlite3_stmt* row) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
      const int length = sqlite3_column_bytes(row, 1);
      result = text != nullptr ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    });
    return result;
  }
  std::int32_t GetInt(const std::string& key, std::int32_t fallback) const override {
    std::lock_guard lock(mutex);
    std::int32_t result = fallback;
    Read(key, Kind::Int, [&](sqlite3_stmt* row) { result = sqlite3_column_int(row, 1); });
    return result;
  }
  float GetFloat(const std::string& key, float fallback) const override {
    std::lock_guard lock(mutex);
    float result = fallback;
    Read(key, Kind::Float, [&](sqlite3_stmt* row) {
      result = std::bit_cast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(row, 1)));
    });
    return result;
  }
  bool HasKey(const std::string& key) const override {
    std::lock_guard lock(mutex);
    bool found = false;
    Read(key, std::nullopt, [&](sqlite3_stmt*) { found = true; });
    return found;
  }
  Status DeleteKey(const std::string& key) override {
    std::lock_guard lock(mutex);
    if (!BindKey(remove, key)) return WriteError();
    return Write(remove);
  }

 private:
  static bool BindKey(sqlite3_stmt* statement, const std::string& key) {
    return key.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
           sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
  }

  Status WriteError() const {
    return MakeError(ErrorCode::Io, "cannot write settings file " + path + ": " + sqlite3_errmsg(db));
  }

  // One statement outside any transaction: SQLite commits it on its own, and
  // with synchronous=FULL the commit is on disk before the step returns.
  Status Write(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    Status status = rc == SQLITE_DONE ? Ok() : WriteError();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return status;
  }

  // Calls `onRow` when the key exists (and has `kind`, when one is given).
  // A failed read is a missing key: the interface has no error path for reads.
  template <class OnRow>
  void Read(const std::string& key, std::optional<Kind> kind, OnRow onRow) const {
    if (BindKey(select, key) && sqlite3_step(select) == SQLITE_ROW &&
        (!kind || sqlite3_column_int(select, 0) == static_cast<int>(*kind))) {
      onRow(select);
    }
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
  }

  sqlite3* db;
  std::string path;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* remove = nullptr;
  mutable std::mutex mutex;
};

struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
  sqlite3* Release() { return std::exchange(db, nullptr); }
};

// Runs a statement that returns at most one row, giving its first column as
// text ("" for no row) or the SQLite error.
Result<std::string> QueryText(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    return MakeError(ErrorCode::Corrupt, sqlite3_errmsg(db));
  }
  std::string text;
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (value != nullptr) text = value;
  }
  std::string error = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return MakeError(ErrorCode::Corrupt, error);
  return text;
}

Status Execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return MakeError(ErrorCode::Io, text);
  }
  return Ok();
}

// Only reads until the file is known to be ours (or brand new): a file that is
// damaged or belongs to something else must come out of this byte for byte.
Status CheckOrCreate(sqlite3* db, const std::string& path) {
  auto corrupt = [&](const std::string& why) {
    return MakeError(ErrorCode::Corrupt,
                     "settings file " + path + " is not usable (" + why + "); it was left untouched");
  };
  auto id = QueryText(db, "PRAGMA application_id");
  if (!id) return corrupt(id.ErrorText());
  auto objects = QueryText(db, "SELECT count(*) FROM sqlite_schema");
  if (!objects) return corrupt(objects.ErrorText());
  if (id.Value() == "0" && objects.Value() == "0") {
    // An empty database (new or zero-length file): lay out ours in one transaction.
    const std::string create =
        "BEGIN; PRAGMA application_id = " + std::to_string(applicationId) + "; " + schema + "; COMMIT;";
    if (auto created = Execute(db, create.c_str()); !created) {
      return MakeError(ErrorCode::Io, "cannot create settings file " + path + ": " + created.ErrorText());
    }
    return Ok();
  }
  if (id.Value() != std::to_string(applicationId)) return corrupt("a database of another application");
  auto check = QueryText(db, "PRAGMA quick_check");
  if (!check) return corrupt(check.ErrorText());
  if (check.Value() != "ok") return corrupt("damaged: " + check.Value());
  return Ok();
}

}  // namespace

Result<std::unique_ptr<KeyValueStore>> OpenSqliteStore(const std::string& path) {
  Connection connection;
  const int rc =
      sqlite3_open_v2(path.c_str(), &connection.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string why = connection.db != nullptr ? sqlite3_errmsg(connection.db) : sqlite3_errstr(rc);
    return MakeError(ErrorCode::Io, "cannot open settings file " + path + ": " + why);
  }
  sqlite3_extended_result_codes(connection.db, 1);
  sqlite3_busy_timeout(connection.db, 2000);
  RASK_TRY(CheckOrCreate(connection.db, path));
  // WAL with FULL: every commit is synced to the log before it returns, and a
  // crash mid-write leaves the previous state, never a torn one.
  auto mode = QueryText(connection.db, "PRAGMA journal_mode = WAL");
  if (!mode) return MakeError(ErrorCode::Io, "cannot open settings file " + path + ": " + mode.ErrorText());
  if (auto sync = Execute(connection.db, "PRAGMA synchronous = FULL"); !sync) {
    return MakeError(ErrorCode::Io, "cannot open settings file " + path + ": " + sync.ErrorText());
  }
  auto store = std::make_unique<SqliteStore>(connection.Release(), path);
  RASK_TRY(store->Prepare());
  return std::unique_ptr<KeyValueStore>(std::move(store));
}

}  // namespace rask::storage
