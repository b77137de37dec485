// Picks the backend from the database URL, opens it and brings its schema up to date.
#include <charconv>
#include <chrono>

#include "server/store/PostgresDatabase.h"
#include "server/store/Schema.h"
#include "server/store/SqlStore.h"
#include "server/store/SqliteDatabase.h"

namespace rask::server {
namespace {

// substr clamps the length, so a text shorter than the prefix compares unequal instead of
// throwing.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// How long a write waits for a lock that another process holds: 0 to 600000 ms.
bool ParseMillis(std::string_view text, int& out) {
  // The whole text must be the number: "5000" passes, "5000ms" stops early and an empty text gives
  // an error. A value such as 600001 is stored in out even though the result is false.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= 0 && out <= 600000;
}

Result<sql::SqliteOptions> ParseSqlite(std::string_view rest) {
  sql::SqliteOptions options;
  if (StartsWith(rest, "//")) rest.remove_prefix(2);  // "sqlite:///abs/path" as well as "sqlite:/abs/path"
  // Splits at the last "?", so an earlier one stays part of the path.
  if (const auto query = rest.rfind('?'); query != std::string_view::npos) {
    std::string_view options_text = rest.substr(query + 1);
    // Options apply from left to right and a later one wins: "sync=full&sync=normal" ends with
    // FullSync off. An empty option, as between two "&", is refused as unknown, while a single
    // trailing "&" is accepted.
    while (!options_text.empty()) {
      const auto amp = options_text.find('&');
      const std::string_view option = options_text.substr(0, amp);
      options_text = amp == std::string_view::npos ? std::string_view{} : options_text.substr(amp + 1);
      // Copied to the options only when ParseMillis accepts the value; a bad one falls through to
      // the unknown-option error.
      int busy = 0;
      if (option == "sync=full") {
        options.FullSync = true;
      } else if (option == "sync=normal") {
        options.FullSync = false;
      } else if (option == "lock=exclusive") {
        options.Exclusive = true;
      } else if (option == "lock=shared") {
        options.Exclusive = false;
      } else if (StartsWith(option, "busy=") && ParseMillis(option.substr(5), busy)) {
        options.BusyTimeoutMs = busy;
      } else {
        return MakeError(
            ErrorCode::Invalid,
            "sqlite: unknown option \"" + std::string(option) +
                "\" (expected sync=full, sync=normal, lock=exclusive, lock=shared or busy=MILLISECONDS)");
      }
    }
    rest = rest.substr(0, query);
  }
  if (rest.empty())
    return MakeError(ErrorCode::Invalid, "sqlite: the URL names no file (expected sqlite:PATH)");
  options.Path = std::string(rest);
  return options;
}

}  // namespace

// The steps build on each other: open the database, migrate its schema, and only then build the
// store and fill its nick keys. A failure at any step returns an error, so a caller never gets a
// store that is half prepared.
Result<std::unique_ptr<Store>> MakeStore(std::string_view url, StoreOptions options) {
  // The empty error is a placeholder: both known schemes overwrite it or return early, and an
  // unknown one returns its own message.
  Result<std::unique_ptr<sql::Database>> db = MakeError(ErrorCode::Invalid, "");
  if (StartsWith(url, "sqlite:")) {
    RASK_TRY_ASSIGN(const auto parsed, ParseSqlite(url.substr(7)));
    db = sql::OpenSqlite(parsed);
  } else if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://")) {
    db = sql::OpenPostgres(sql::PostgresOptions{std::string(url), options.PoolSize, options.BatchLanes});
  } else {
    // The URL itself is not repeated: a mistyped one may still carry a password.
    return MakeError(ErrorCode::Invalid, "unknown database URL: expected sqlite:PATH or postgresql://...");
  }
  RASK_TRY(db);
  const std::int64_t now = options.Clock ? options.Clock()
                                         : std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count();
  if (Status migrated = sql::Migrate(*db.Value(), now); !migrated) {
    return MakeError(migrated.Err().Code, "cannot prepare the database schema: " + migrated.ErrorText());
  }
  // Moves the database and the options into the store, so the migration and the clock reading must
  // come before this line.
  auto store = std::make_unique<SqlStore>(std::move(db).Value(), std::move(options));
  if (Status filled = store->FillNickKeys(); !filled) {
    return MakeError(filled.Err().Code, "cannot compare the stored nicks: " + filled.ErrorText());
  }
  return std::unique_ptr<Store>(std::move(store));
}

}  // namespace rask::server
