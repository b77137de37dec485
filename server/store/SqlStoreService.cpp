// Bans, support tickets, reset keys, settings, attempt counters and the
// schema checks, plus the store's shared helpers.
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "server/store/Schema.h"
#include "server/store/SqlStore.h"

namespace rask::server {

using sql::Connection;

namespace store_detail {

// Folds ASCII letters alone, whatever the locale, so other bytes, such as those of UTF-8 letters,
// pass through unchanged. StoreResetKey stores an email folded this way, and ResetPasswordWithKey
// compares it with the account's email_key byte for byte, so both must be folded alike.
std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Gives the 32-byte digest as 64 lowercase hex digits. Reset keys are stored and looked up in this
// form, so a change of letter case or digit order would stop stored keys from matching.
std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2U);
  for (unsigned int i = 0; i < size; ++i) {
    // The high half of the byte goes first: 0xa7 becomes "a7".
    out.push_back(kHex[digest[i] >> 4U]);
    out.push_back(kHex[digest[i] & 0x0fU]);
  }
  return out;
}

// Puts the kind above bit 47 and the id in the 48 bits below, so equal ids of different kinds get
// different keys. Kind 2 with id 5 gives 2 * 2^48 + 5. The mask keeps the sign bits of a negative
// id out of the kind; ids that differ by a multiple of 2^48 share a key.
std::int64_t LockKeyOf(LockKind kind, std::int64_t id) {
  return (static_cast<std::int64_t>(kind) << 48) | (id & 0xffffffffffffLL);
}

std::int64_t LockKeyOf(LockKind kind, std::string_view text) {
  std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a: any spread will do, collisions only serialise more
  for (char c : text) {
    // The cast matters for bytes above 0x7f: a signed char would be sign-extended and change the
    // upper bits, so the same text could give different keys on different platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  // Cut to the 48 bits that the id overload keeps. Within one kind a text's key can therefore
  // equal that of a numeric id.
  return LockKeyOf(kind, static_cast<std::int64_t>(hash & 0xffffffffffffULL));
}

// Zero and negative limits become 1, and 5000 becomes 1000. SQLite would take a negative LIMIT as
// no limit.
std::int64_t ClampLimit(int limit) { return std::clamp(limit, 1, 1000); }

}  // namespace store_detail

namespace {

// Wall-clock seconds since the epoch, because the times are stored and compared after restarts and
// by other nodes, where a steady clock's values mean nothing.
std::int64_t SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Reads by position, so the order here must follow kBanColumns.
Ban ReadBan(const sql::Row& row) {
  return Ban{row.Text(0), row.Text(1), row.Text(2), row.Text(3), row.Int(4)};
}

// Reads by position in the order of kTicketColumns; a column added there in the middle shifts
// every index after it.
Ticket ReadTicket(const sql::Row& row) {
  return Ticket{row.Int32(0), row.Int32(1), row.Text(2), row.Text(3), row.Text(4),
                row.Text(5),  row.Text(6),  row.Int(7),  row.Int(8),  row.Int(9) != 0};
}

// The trailing space is needed: callers append their WHERE or ORDER BY directly.
constexpr const char* kBanColumns = "SELECT name, reason, ip, banned_by, date FROM bans ";
// COALESCE turns the NULL of a ticket without an account into 0, so an account id of 0 in a Ticket
// means none.
constexpr const char* kTicketColumns =
    "SELECT id, COALESCE(account_id, 0), name, title, content, answer, answered_by, created_at, answered_at,"
    " closed FROM tickets ";

// Old attempt counters are swept now and then by whichever call comes along.
std::atomic<std::uint64_t> attemptCalls{0};
// One day. The sweep goes by a window's start and knows nothing of its length, so a counter with a
// longer window can be dropped before that window is over.
constexpr std::int64_t kAttemptKeepSeconds = 86400;

}  // namespace

// An empty Clock option falls back to SystemNow. A clock passed in must also count in seconds,
// since lifetimes and windows are added to its values.
SqlStore::SqlStore(std::unique_ptr<sql::Database> database, StoreOptions options)
    : db(std::move(database)),
      clock(options.Clock ? std::move(options.Clock) : SystemNow),
      nickKey(std::move(options.NickKey)) {}

// ---- Bans ----

Result<void> SqlStore::AddBan(const Ban& ban) {
  if (ban.Name.empty()) return MakeError(ErrorCode::Invalid, "a ban needs a name");
  // A date of 0 stands for the present moment.
  const std::int64_t date = ban.Date != 0 ? ban.Date : Now();
  // The name is the key: banning it again replaces the reason, address, author and date of the
  // earlier ban instead of failing or adding a second row.
  RASK_TRY(
      db->WriteOne("INSERT INTO bans (name, reason, ip, banned_by, date) VALUES ($1, $2, $3, $4, $5)"
                   " ON CONFLICT (name) DO UPDATE SET reason = excluded.reason, ip = excluded.ip,"
                   " banned_by = excluded.banned_by, date = excluded.date",
                   {ban.Name, ban.Reason, ban.Ip, ban.By, date}));
  return Ok();
}

Result<WriteOutcome> SqlStore::RemoveBan(std::string_view name) {
  return WriteChanges("DELETE FROM bans WHERE name = $1", {name});
}

Result<std::optional<Ban>> SqlStore::FindBan(std::string_view name) {
  RASK_TRY_ASSIGN(const auto rows, db->ReadOne(std::string(kBanColumns) + "WHERE name = $1", {name}));
  // No ban is a success with an empty optional; an error means the lookup itself failed. Callers
  // must keep the two apart.
  if (rows.Empty()) return std::optional<Ban>{};
  return std::optional<Ban>(ReadBan(rows.First()));
}

Result<std::vector<Ban>> SqlStore::ListBans() {
  // The name settles the order of bans made in the same second, so the list is stable between
  // calls.
  RASK_TRY_ASSIGN(const auto rows, db->ReadOne(std::string(kBanColumns) + "ORDER BY date, name", {}));
  std::vector<Ban> out;
  for (const auto& row : rows.List) out.push_back(ReadBan(row));
  return out;
}

Result<std::vector<Ban>> SqlStore::ListBansByAddress(std::string_view ip) {
  RASK_TRY_ASSIGN(const auto rows,
                  db->ReadOne(std::string(kBanColumns) + "WHERE ip = $1 ORDER BY date, name", {ip}));
  std::vector<Ban> out;
  for (const auto& row : rows.List) out.push_back(ReadBan(row));
  return out;
}

// ---- Support tickets ----

Result<std::int32_t> SqlStore::SubmitTicket(std::int32_t accountId, std::string_view title,
                                            std::string_view content) {
  // One statement checks the account and copies its nick. With an unknown id the SELECT yields no
  // row, nothing is inserted and RETURNING comes back empty, which is reported below as NotFound.
  RASK_TRY_ASSIGN(const auto done,
                  db->WriteOne("INSERT INTO tickets (account_id, name, title, content, created_at)"
                               " SELECT id, nick, $2, $3, $4 FROM accounts WHERE id = $1 RETURNING id",
                               {std::int64_t{accountId}, title, content, Now()}));
  if (done.Empty()) return MakeError(ErrorCode::NotFound, "no such account");
  return done.First().Int32(0);
}

// Gives the oldest open ticket. SubmitTicket does not refuse a second one, so with 3 closed and 5
// and 8 open this returns 5, and 8 only once 5 is closed.
Result<std::optional<Ticket>> SqlStore::OpenTicket(std::int32_t accountId) {
  RASK_TRY_ASSIGN(const auto rows, db->ReadOne(std::string(kTicketColumns) +
                                                   "WHERE account_id = $1 AND closed = 0 ORDER BY id LIMIT 1",
                                               {std::int64_t{accountId}}));
  if (rows.Empty()) return std::optional<Ticket>{};
  return std::optional<Ticket>(ReadTicket(rows.First()));
}

Result<WriteOutcome> SqlStore::CloseTicket(std::int32_t accountId, std::int32_t ticketId) {
  // The account condition keeps one account from closing another's ticket, and closed = 0 makes a
  // repeated call change nothing.
  return WriteChanges("UPDATE tickets SET closed = 1 WHERE id = $2 AND account_id = $1 AND closed = 0",
                      {std::int64_t{accountId}, std::int64_t{ticketId}});
}

// Leaves the ticket open, so OpenTicket goes on returning it, now with its answer, until
// CloseTicket is called. A second answer overwrites the first; a closed ticket is not changed.
Result<WriteOutcome> SqlStore::AnswerTicket(std::int32_t ticketId, std::string_view answer,
                                            std::string_view by) {
  const std::int64_t now = Now();
  return WriteChanges(
      "UPDATE tickets SET answer = $2, answered_by = $3, answered_at = $4 WHERE id = $1 AND closed = 0",
      {std::int64_t{ticketId}, answer, by, now});
}

Result<std::vector<Ticket>> SqlStore::ListTickets(bool openOnly) {
  return Read<std::vector<Ticket>>([&](Connection& conn) -> Result<std::vector<Ticket>> {
    RASK_TRY_ASSIGN(
        const auto rows,
        conn.Exec(std::string(kTicketColumns) + (openOnly ? "WHERE closed = 0 ORDER BY id" : "ORDER BY id"),
                  {}));
    std::vector<Ticket> out;
    for (const auto& row : rows.List) out.push_back(ReadTicket(row));
    return out;
  });
}

// Finds closed tickets too and does not look at whose ticket it is, unlike OpenTicket and
// CloseTicket.
Result<std::optional<Ticket>> SqlStore::FindTicket(std::int32_t ticketId) {
  return Read<std::optional<Ticket>>([&](Connection& conn) -> Result<std::optional<Ticket>> {
    RASK_TRY_ASSIGN(const auto rows,
                    conn.Exec(std::string(kTicketColumns) + "WHERE id = $1", {std::int64_t{ticketId}}));
    if (rows.Empty()) return std::optional<Ticket>{};
    return std::optional<Ticket>(ReadTicket(rows.First()));
  });
}

// ---- Password reset keys ----

Status SqlStore::StoreResetKey(std::int32_t id, std::string_view email, std::string_view key,
                               std::int64_t ttlSeconds) {
  if (key.empty() || ttlSeconds <= 0)
    return MakeError(ErrorCode::Invalid, "a reset key needs text and a lifetime");
  // The table holds the hash alone, so reading it does not reveal a usable key.
  const std::string keyHash = store_detail::Sha256Hex(key);
  const std::string emailKey = store_detail::FoldCase(email);
  // The key is dead from this second on: stored at 1000 with a lifetime of 3600, it works up to
  // 4599 and is refused at 4600.
  const std::int64_t expires = Now() + ttlSeconds;
  // An account has one key at most, and a newer one replaces the older. The SELECT gives no row
  // for an unknown account. Its WHERE also lets SQLite parse ON CONFLICT as the upsert clause
  // rather than as a join condition.
  return WriteExisting(
      "account",
      "INSERT INTO reset_keys (account_id, key_hash, email_key, expires_at) SELECT id, $2, $3, $4 FROM "
      "accounts WHERE id = $1 ON CONFLICT (account_id) DO UPDATE SET key_hash = excluded.key_hash, email_key "
      "= excluded.email_key, expires_at = excluded.expires_at",
      {std::int64_t{id}, keyHash, emailKey, expires});
}

// An unknown name, a wrong key, an expired key and a changed email all give KeyRefused, so the
// caller cannot tell, or pass on, which it was.
Result<ResetOutcome> SqlStore::ResetPasswordWithKey(std::string_view name, std::string_view key,
                                                    std::string_view newPasswordHash) {
  if (key.empty()) return ResetOutcome::KeyRefused;
  const std::string keyHash = store_detail::Sha256Hex(key);
  const std::int64_t now = Now();
  return Write<ResetOutcome>([&](Connection& conn, bool&) -> Result<ResetOutcome> {
    // Holds the account row until the transaction ends, so its email cannot change between the
    // comparison below and the password update. SqliteConnection strips FOR UPDATE, as SQLite's
    // writers are already serialised.
    RASK_TRY_ASSIGN(const auto account,
                    conn.Exec("SELECT id, email_key FROM accounts WHERE name = $1 FOR UPDATE", {name}));
    if (account.Empty()) return ResetOutcome::KeyRefused;
    const std::int64_t id = account.First().Int(0);
    // Deleting first makes the key single-use even when the checks below refuse it.
    RASK_TRY_ASSIGN(
        const auto used,
        conn.Exec(
            "DELETE FROM reset_keys WHERE account_id = $1 AND key_hash = $2 RETURNING email_key, expires_at",
            {id, keyHash}));
    if (used.Empty()) return ResetOutcome::KeyRefused;
    const auto& row = used.First();
    // The email stored with the key must still be the account's, so a key sent to an earlier
    // address stops working once the address changes.
    if (row.Int(1) <= now || row.Text(0) != account.First().Text(1)) return ResetOutcome::KeyRefused;
    RASK_TRY(conn.Exec("UPDATE accounts SET password_hash = $2 WHERE id = $1", {id, newPasswordHash}));
    return ResetOutcome::PasswordSet;
  });
}

// Makes the checks of ResetPasswordWithKey without using the key up; the two must stay in step. A
// true answer can be out of date by the time of the reset, which checks again.
Result<bool> SqlStore::IsLiveResetKey(std::string_view name, std::string_view key) {
  if (key.empty()) return false;
  RASK_TRY_ASSIGN(const auto rows,
                  db->ReadOne("SELECT 1 FROM reset_keys r JOIN accounts a ON a.id = r.account_id"
                              " WHERE a.name = $1 AND r.key_hash = $2 AND r.expires_at > $3"
                              " AND r.email_key = a.email_key",
                              {name, store_detail::Sha256Hex(key), Now()}));
  return !rows.Empty();
}

// ---- Settings ----

Result<std::optional<std::string>> SqlStore::GetSetting(std::string_view key) {
  RASK_TRY_ASSIGN(const auto rows, db->ReadOne("SELECT val FROM settings WHERE skey = $1", {key}));
  // A missing setting gives an empty optional, so it can be told from one stored as empty text.
  if (rows.Empty()) return std::optional<std::string>{};
  return std::optional<std::string>(rows.First().Text(0));
}

Result<void> SqlStore::SetSetting(std::string_view key, std::string_view value) {
  RASK_TRY(db->WriteOne(
      "INSERT INTO settings (skey, val) VALUES ($1, $2) ON CONFLICT (skey) DO UPDATE SET val = excluded.val",
      {key, value}));
  return Ok();
}

// ---- Attempt counters ----

Result<std::int64_t> SqlStore::RecordAttempt(std::string_view bucket, std::int64_t windowSeconds) {
  // A window of zero or less would be over at once, and every attempt would count as the first.
  if (windowSeconds <= 0) return MakeError(ErrorCode::Invalid, "an attempt window must be positive");
  const std::int64_t now = Now();
  // fetch_add returns the old value, so the first call in the process sweeps, then every 1024th
  // after it. Relaxed order is enough because the counter guards no other data. A failed sweep
  // returns before the attempt is counted.
  if ((attemptCalls.fetch_add(1, std::memory_order_relaxed) % 1024U) == 0) {
    RASK_TRY(db->WriteOne("DELETE FROM attempts WHERE window_start < $1", {now - kAttemptKeepSeconds}));
  }
  // One statement counts and starts a new window when the old one is over, so attempts
  // arriving on several nodes at once are all counted.
  RASK_TRY_ASSIGN(
      const auto counted,
      db->WriteOne(
          "INSERT INTO attempts (bucket, window_start, hits) VALUES ($1, $2, 1)"
          " ON CONFLICT (bucket) DO UPDATE SET hits = CASE WHEN attempts.window_start + $3 <= $2 THEN 1 ELSE "
          "attempts.hits + 1 END,"
          " window_start = CASE WHEN attempts.window_start + $3 <= $2 THEN $2 ELSE attempts.window_start END"
          " RETURNING hits",
          {bucket, now, windowSeconds}));
  // The upsert either inserts or updates, so there is a row to read, and hits includes this
  // attempt. With a 60-second window begun at 1000 and 4 hits, a call at 1059 gives 5; one at 1060
  // gives 1 and moves the start to 1060.
  return counted.First().Int(0);
}

// Reads without counting. The row does not store its window's length, so pass the same
// windowSeconds as to RecordAttempt or the two will disagree on when it ends.
Result<std::int64_t> SqlStore::AttemptCount(std::string_view bucket, std::int64_t windowSeconds) {
  RASK_TRY_ASSIGN(const auto rows,
                  db->ReadOne("SELECT window_start, hits FROM attempts WHERE bucket = $1", {bucket}));
  if (rows.Empty()) return std::int64_t{0};
  const auto& row = rows.First();
  // The same boundary as in RecordAttempt: a 60-second window begun at 1000 reads as 0 from 1060,
  // though its row remains until the next attempt or a sweep.
  return row.Int(0) + windowSeconds <= Now() ? std::int64_t{0} : row.Int(1);
}

// Drops the window along with the count, so the next attempt starts a new one at 1.
Result<void> SqlStore::ClearAttempts(std::string_view bucket) {
  RASK_TRY(db->WriteOne("DELETE FROM attempts WHERE bucket = $1", {bucket}));
  return Ok();
}

// Takes back one hit but keeps the window's start, unlike ClearAttempts. The hits > 0 condition
// keeps the count from going negative; an unknown bucket is no error.
Result<void> SqlStore::ForgetOneAttempt(std::string_view bucket) {
  RASK_TRY(db->WriteOne("UPDATE attempts SET hits = hits - 1 WHERE bucket = $1 AND hits > 0", {bucket}));
  return Ok();
}

// ---- Sign-in addresses ----

Result<void> SqlStore::NoteSignInAddress(std::int32_t id, std::string_view address) {
  // One row per account and address: a repeat sign-in moves last_seen forward instead of adding a
  // row.
  RASK_TRY(
      db->WriteOne("INSERT INTO sign_in_addresses (account_id, address, last_seen) VALUES ($1, $2, $3)"
                   " ON CONFLICT (account_id, address) DO UPDATE SET last_seen = excluded.last_seen",
                   {std::int64_t{id}, address, Now()}));
  return Ok();
}

// To learn of an earlier sign-in, call this before NoteSignInAddress, which overwrites last_seen
// with the present time. An empty optional means the address is not on record for this account.
Result<std::optional<std::int64_t>> SqlStore::LastSignInFrom(std::int32_t id, std::string_view address) {
  RASK_TRY_ASSIGN(
      const auto rows,
      db->ReadOne("SELECT last_seen FROM sign_in_addresses WHERE account_id = $1 AND address = $2",
                  {std::int64_t{id}, address}));
  if (rows.Empty()) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(rows.First().Int(0));
}

// ---- Schema ----

Result<SchemaStatus> SqlStore::GetSchemaStatus() {
  return Read<SchemaStatus>([&](Connection& conn) -> Result<SchemaStatus> {
    RASK_TRY_ASSIGN(const auto version, sql::CurrentSchemaVersion(conn));
    RASK_TRY_ASSIGN(const auto accounts, conn.Exec("SELECT COUNT(*) FROM accounts", {}));
    return SchemaStatus{conn.Kind() == sql::Dialect::Sqlite ? "sqlite" : "postgresql", version,
                        sql::LatestSchemaVersion(), accounts.First().Int(0)};
  });
}

// Problems come back as text in a successful result, so callers must compare it with "ok"; an
// error means the check could not run.
Result<std::string> SqlStore::IntegrityCheck() {
  return Read<std::string>([&](Connection& conn) -> Result<std::string> {
    if (conn.Kind() == sql::Dialect::Postgres) {
      // The server guards its own pages; what can go wrong from here is a missing schema.
      RASK_TRY_ASSIGN(const auto version, sql::CurrentSchemaVersion(conn));
      // Any difference counts, whether the database is older or newer than this program.
      if (version != sql::LatestSchemaVersion()) return std::string("schema version mismatch");
      return std::string("ok");
    }
    // SQLite answers with the single row "ok" when it finds nothing wrong, else with a row for
    // each problem; these are joined below, one to a line.
    RASK_TRY_ASSIGN(const auto rows, conn.Exec("PRAGMA integrity_check", {}));
    std::string out;
    for (const auto& row : rows.List) {
      if (!out.empty()) out.push_back('\n');
      out += row.Text(0);
    }
    return out;
  });
}

}  // namespace rask::server
