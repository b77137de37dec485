#include "server/store/Schema.h"

#include <algorithm>
#include <string>
#include <vector>

namespace rask::server::sql {
namespace {

// Written once for both backends; @ID@ (never reused), @ROWID@ and @BIG@
// become each dialect's auto-numbered keys and 64-bit integer. 32-bit counters stay INTEGER so that
// PostgreSQL refuses anything beyond the client's 32-bit fields.
const std::vector<std::vector<const char*>>& Migrations() {
  static const std::vector<std::vector<const char*>> list = {
      // Version 1: everything the scripts keep.
      {
          "CREATE TABLE accounts ("
          " id @ID@,"
          " name TEXT NOT NULL UNIQUE,"
          " nick TEXT NOT NULL,"
          " email TEXT NOT NULL,"
          " email_key TEXT NOT NULL,"
          " password_hash TEXT NOT NULL,"
          " kills INTEGER NOT NULL DEFAULT 0,"
          " deaths INTEGER NOT NULL DEFAULT 0,"
          " score INTEGER NOT NULL DEFAULT 0,"
          " coins INTEGER NOT NULL DEFAULT 0 CHECK (coins >= 0),"
          " play_time INTEGER NOT NULL DEFAULT 0 CHECK (play_time >= 0),"
          " status INTEGER NOT NULL DEFAULT 0,"
          " saved_ip TEXT NOT NULL DEFAULT '',"
          " friends TEXT NOT NULL DEFAULT '[]',"
          " clan_id INTEGER,"
          " clan_role INTEGER NOT NULL DEFAULT 0,"
          " clan_joined_at @BIG@ NOT NULL DEFAULT 0,"
          " purchases TEXT NOT NULL DEFAULT '',"
          " email_verified INTEGER NOT NULL DEFAULT 1,"
          " verify_hash TEXT,"
          " created_at @BIG@ NOT NULL)",
          "CREATE INDEX accounts_email ON accounts (email_key)",
          "CREATE UNIQUE INDEX accounts_verify ON accounts (verify_hash)",
          "CREATE INDEX accounts_clan ON accounts (clan_id)",
          "CREATE INDEX accounts_rank ON accounts (score DESC, kills DESC, id)",

          "CREATE TABLE account_values ("
          " account_id INTEGER NOT NULL,"
          " vkey TEXT NOT NULL,"
          " val TEXT NOT NULL,"
          " PRIMARY KEY (account_id, vkey))",

          // Never deleted from, so SQLite's plain row ids stay increasing without the
          // extra page write per commit that AUTOINCREMENT costs.
          "CREATE TABLE coin_ledger ("
          " id @ROWID@,"
          " account_id INTEGER NOT NULL,"
          " delta @BIG@ NOT NULL,"
          " balance INTEGER NOT NULL,"
          " cause TEXT NOT NULL,"
          " reference TEXT NOT NULL,"
          " at @BIG@ NOT NULL)",
          "CREATE INDEX coin_ledger_account ON coin_ledger (account_id, id)",

          "CREATE TABLE coin_receipts ("
          " transaction_id TEXT PRIMARY KEY,"
          " account_id INTEGER NOT NULL,"
          " product_id TEXT NOT NULL,"
          " coins INTEGER NOT NULL,"
          " receipt TEXT NOT NULL,"
          " at @BIG@ NOT NULL)",

          "CREATE TABLE bans ("
          " name TEXT PRIMARY KEY,"
          " reason TEXT NOT NULL,"
          " ip TEXT NOT NULL,"
          " banned_by TEXT NOT NULL,"
          " date @BIG@ NOT NULL)",
          "CREATE INDEX bans_ip ON bans (ip)",

          "CREATE TABLE tickets ("
          " id @ID@,"
          " name TEXT NOT NULL,"
          " title TEXT NOT NULL,"
          " content TEXT NOT NULL,"
          " answer TEXT NOT NULL DEFAULT '',"
          " answered_by TEXT NOT NULL DEFAULT '',"
          " created_at @BIG@ NOT NULL,"
          " answered_at @BIG@ NOT NULL DEFAULT 0,"
          " closed INTEGER NOT NULL DEFAULT 0)",
          "CREATE INDEX tickets_open ON tickets (name, closed, id)",

          "CREATE TABLE reset_keys ("
          " account_id INTEGER PRIMARY KEY,"
          " key_hash TEXT NOT NULL,"
          " email_key TEXT NOT NULL,"
          " expires_at @BIG@ NOT NULL)",

          "CREATE TABLE clans ("
          " id @ID@,"
          " name TEXT NOT NULL,"
          " name_key TEXT NOT NULL UNIQUE,"
          " description TEXT NOT NULL,"
          " leader_id INTEGER NOT NULL,"
          " score @BIG@ NOT NULL DEFAULT 0,"
          " created_at @BIG@ NOT NULL)",
          "CREATE INDEX clans_score ON clans (score DESC, id)",

          "CREATE TABLE clan_invitations ("
          " account_id INTEGER NOT NULL,"
          " clan_id INTEGER NOT NULL,"
          " at @BIG@ NOT NULL,"
          " PRIMARY KEY (account_id, clan_id))",
          "CREATE INDEX clan_invitations_clan ON clan_invitations (clan_id)",

          "CREATE TABLE settings (skey TEXT PRIMARY KEY, val TEXT NOT NULL)",

          "CREATE TABLE attempts (bucket TEXT PRIMARY KEY, window_start @BIG@ NOT NULL, hits @BIG@ NOT NULL)",
      },
      // Version 2: nicks are unique and a support ticket belongs to an account, so a
      // rename neither hands one's tickets to the next holder of the old nick nor
      // leaves them behind.
      {
          "CREATE INDEX accounts_nick ON accounts (nick)",
          // The nick when this account alone holds it. Nicks that several accounts
          // shared before they were unique stay as they are but are held by none:
          // nobody else can take them, and no request names one of those accounts by them.
          "ALTER TABLE accounts ADD COLUMN unique_nick TEXT",
          "UPDATE accounts SET unique_nick = nick WHERE nick <> ''"
          " AND NOT EXISTS (SELECT 1 FROM accounts b WHERE b.nick = accounts.nick AND b.id <> accounts.id)",
          "CREATE UNIQUE INDEX accounts_unique_nick ON accounts (unique_nick)",

          // NULL for a ticket filed under a nick that no single account holds: staff
          // still see and answer it, no player reads it.
          "ALTER TABLE tickets ADD COLUMN account_id INTEGER",
          "UPDATE tickets SET account_id = (SELECT a.id FROM accounts a WHERE a.unique_nick = tickets.name)",
          "DROP INDEX tickets_open",
          "CREATE INDEX tickets_open ON tickets (account_id, closed, id)",
      },
      // Version 3: an account of the social sign-in belongs to the Facebook user whose
      // token made it, so nobody signs in to it with a password.
      {
          "ALTER TABLE accounts ADD COLUMN facebook_id TEXT",
          "CREATE UNIQUE INDEX accounts_facebook ON accounts (facebook_id)",
          // The social sign-in named its accounts by their e-mail address and gave them
          // one shared password. Such an account may be waiting for its player: the first
          // Facebook user who proves themselves with a token and signs in to it with its
          // password claims it. Accounts made from now on are never claimed.
          "ALTER TABLE accounts ADD COLUMN facebook_claimable INTEGER NOT NULL DEFAULT 0",
          "UPDATE accounts SET facebook_claimable = 1 WHERE email <> '' AND name = email",
      },
      // Version 4: a clan has one leader, the one its row names; the database holds
      // that so no race of joins, leaves and role changes can leave two.
      {
          "UPDATE accounts SET clan_role = 2 WHERE clan_role = 3 AND clan_id IS NOT NULL AND NOT EXISTS"
          " (SELECT 1 FROM clans c WHERE c.id = accounts.clan_id AND c.leader_id = accounts.id)",
          "CREATE UNIQUE INDEX accounts_clan_leader ON accounts (clan_id) WHERE clan_role = 3",
      },
      // Version 5: the addresses each account was signed in from, so that guesses
      // from elsewhere never lock its owner out, and a client's self-ban can be
      // tied to a recent sign-in from the same address; look-alike nicks; coin rises refused.
      {
          "CREATE TABLE sign_in_addresses ("
          " account_id INTEGER NOT NULL,"
          " address TEXT NOT NULL,"
          " last_seen @BIG@ NOT NULL,"
          " PRIMARY KEY (account_id, address))",
          // What the server compares nicks by (look-alikes are one nick); filled in
          // by the server when it opens the store.
          "ALTER TABLE accounts ADD COLUMN nick_key TEXT",
          "CREATE INDEX accounts_nick_key ON accounts (nick_key)",
          // Coin totals the server refused for rising too fast, for operators to look at.
          "CREATE TABLE coin_flags ("
          " id @ROWID@,"
          " account_id INTEGER NOT NULL,"
          " coins_before @BIG@ NOT NULL,"
          " coins_asked @BIG@ NOT NULL,"
          " address TEXT NOT NULL,"
          " at @BIG@ NOT NULL)",
      },
      // Version 6: the match totals and play time in a narrow table of their own.
      // Progress and play-time saves are the commonest writes; on the wide account
      // row each rewrote every column, and on PostgreSQL a change of an indexed
      // column adds an entry to each of the account's indexes. Here a save
      // touches one short row (and the ranking index when the score changes).
      {
          "CREATE TABLE progress ("
          " account_id INTEGER PRIMARY KEY,"
          " kills INTEGER NOT NULL DEFAULT 0,"
          " deaths INTEGER NOT NULL DEFAULT 0,"
          " score INTEGER NOT NULL DEFAULT 0,"
          " play_time INTEGER NOT NULL DEFAULT 0 CHECK (play_time >= 0))",
          "INSERT INTO progress (account_id, kills, deaths, score, play_time)"
          " SELECT id, kills, deaths, score, play_time FROM accounts",
          "DROP INDEX accounts_rank",
          "ALTER TABLE accounts DROP COLUMN kills",
          "ALTER TABLE accounts DROP COLUMN deaths",
          "ALTER TABLE accounts DROP COLUMN score",
          "ALTER TABLE accounts DROP COLUMN play_time",
          "CREATE INDEX progress_rank ON progress (score DESC, kills DESC, account_id)",
      },
  };
  return list;
}

std::string ForDialect(std::string_view sql, Dialect dialect) {
  std::string out(sql);
  const auto replace = [&out](std::string_view from, std::string_view to) {
    for (auto pos = out.find(from); pos != std::string::npos; pos = out.find(from, pos + to.size())) {
      out.replace(pos, from.size(), to);
    }
  };
  if (dialect == Dialect::Sqlite) {
    replace("@ID@", "INTEGER PRIMARY KEY AUTOINCREMENT");
    replace("@ROWID@", "INTEGER PRIMARY KEY");
    replace("@BIG@", "INTEGER");
  } else {
    replace("@ID@", "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    replace("@ROWID@", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    replace("@BIG@", "BIGINT");
  }
  return out;
}

Status ApplyOne(Connection& conn, int version, std::int64_t now) {
  const bool sqlite = conn.Kind() == Dialect::Sqlite;
  RASK_TRY(conn.Exec(sqlite ? "BEGIN IMMEDIATE" : "BEGIN", {}));
  const auto fail = [&conn](const Error& error) -> Status {
    (void)conn.Exec("ROLLBACK", {});
    return error;
  };
  // Another process may have applied it while this one waited for the lock.
  auto current = CurrentSchemaVersion(conn);
  if (!current) return fail(current.Err());
  if (current.Value() >= version) {
    (void)conn.Exec("ROLLBACK", {});
    return Ok();
  }
  for (const char* statement : Migrations()[static_cast<std::size_t>(version - 1)]) {
    const std::string sql = ForDialect(statement, conn.Kind());
    if (auto done = conn.Exec(sql, {}); !done) {
      return fail(
          MakeError(done.Err().Code, "schema version " + std::to_string(version) + ": " + done.ErrorText()));
    }
  }
  if (auto noted = conn.Exec("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                             {std::int64_t{version}, now});
      !noted) {
    return fail(noted.Err());
  }
  if (auto committed = conn.Exec("COMMIT", {}); !committed) return fail(committed.Err());
  return Ok();
}

}  // namespace

int LatestSchemaVersion() { return static_cast<int>(Migrations().size()); }

Result<int> CurrentSchemaVersion(Connection& conn) {
  RASK_TRY_ASSIGN(const auto rows, conn.Exec("SELECT MAX(version) FROM schema_migrations", {}));
  if (rows.Empty() || rows.First().IsNull(0)) return 0;
  return static_cast<int>(rows.First().Int(0));
}

Status Migrate(Database& db, std::int64_t now) { return MigrateTo(db, LatestSchemaVersion(), now); }

Status MigrateTo(Database& db, int version, std::int64_t now) {
  return db.RunExclusive([&](Connection& conn) -> Status {
    const std::string create = ForDialect(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at @BIG@ NOT "
        "NULL)",
        conn.Kind());
    RASK_TRY(conn.Exec(create, {}));
    RASK_TRY_ASSIGN(const auto current, CurrentSchemaVersion(conn));
    const int latest = LatestSchemaVersion();
    if (current > latest) {
      return MakeError(ErrorCode::Unsupported, "the database is at schema version " +
                                                   std::to_string(current) + ", newer than this build's " +
                                                   std::to_string(latest));
    }
    const int target = std::min(version, latest);
    for (int next = current + 1; next <= target; ++next) {
      RASK_TRY(ApplyOne(conn, next, now));
    }
    return Ok();
  });
}

}  // namespace rask::server::sql
