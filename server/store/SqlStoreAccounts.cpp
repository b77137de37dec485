// Accounts, progress, values, verification and the ranking.
#include <charconv>
#include <nlohmann/json.hpp>

#include "server/store/SqlStore.h"

namespace rask::server {

using sql::Connection;
using store_detail::FoldCase;
using store_detail::LockKeyOf;
using store_detail::LockKind;
using store_detail::Sha256Hex;

namespace {

// The highest total AddPlayTime lets play_time reach. It is 64-bit because whole numbers are bound
// as 64-bit values.
constexpr std::int64_t kInt32Max = 2147483647;

// Gives compact JSON such as ["ann","bob"], or [] for no friends. With the replace handler
// malformed UTF-8 becomes U+FFFD instead of throwing, and a NUL is escaped, so neither a broken
// name nor a NUL makes the text unstorable.
std::string FriendsToJson(const std::vector<std::string>& friends) {
  return nlohmann::json(friends).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A stored list that does not parse reads as empty rather than failing the sign-in.
std::vector<std::string> FriendsFromJson(const std::string& text) {
  std::vector<std::string> out;
  // With exceptions off, bad JSON comes back as a discarded value, which is not an array and so
  // ends as the empty list.
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_array()) return out;
  for (const auto& item : parsed) {
    // Items of another type are skipped one by one: ["ann",5,"bob"] reads as ann and bob.
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

// The whole account in one statement, so that the hottest read (every sign-in
// and most scripts) is a single round trip. The invitations come folded into
// one text column, oldest first.
std::string AccountQuery(sql::Dialect dialect, std::string_view where) {
  // Each dialect has its own way to order an aggregate: PostgreSQL sorts inside string_agg, SQLite
  // in an inner subquery. Equal times fall back to clan_id so the order is stable. Without
  // invitations the column is NULL, which SplitIds turns into an empty list.
  const char* invitations =
      dialect == sql::Dialect::Postgres
          ? "(SELECT string_agg(CAST(i.clan_id AS TEXT), ',' ORDER BY i.at, i.clan_id)"
            " FROM clan_invitations i WHERE i.account_id = a.id)"
          : "(SELECT group_concat(clan_id, ',') FROM (SELECT i.clan_id FROM clan_invitations i"
            " WHERE i.account_id = a.id ORDER BY i.at, i.clan_id))";
  // The column order is a contract with LoadAccount, which reads by position: invitations are
  // column 20, for example, so a column added in the middle shifts the numbers after it. The inner
  // join means an account without a progress row is not found at all; CreateAccount therefore
  // writes both rows in one transaction. The where text is pasted in as it stands, so it must be
  // fixed text with the key left to $1.
  return std::string(
             "SELECT a.id, a.name, a.nick, a.email, a.password_hash, p.kills, p.deaths, p.score, a.coins,"
             " p.play_time, a.status, a.saved_ip, a.friends, COALESCE(a.clan_id, -1), a.clan_role,"
             " a.purchases, a.email_verified, a.created_at,"
             " (SELECT COUNT(*) FROM bans b WHERE b.name = a.name),"
             " (SELECT v.val FROM account_values v WHERE v.account_id = a.id AND v.vkey = 'meta'), ") +
         invitations +
         ", COALESCE(a.facebook_id, ''), a.facebook_claimable"
         " FROM accounts a JOIN progress p ON p.account_id = a.id WHERE " +
         std::string(where);
}

// Reads comma-separated ids and drops pieces that are not whole 32-bit numbers: "7,x,12" gives 7
// and 12. For "7,12" the first piece ends at 1 and start moves to 2; the second ends at the text's
// size, 4, and start becomes 5, which ends the loop. Empty text gives no ids.
std::vector<std::int32_t> SplitIds(const std::string& text) {
  std::vector<std::int32_t> out;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::int32_t id = 0;
    const auto [stop, ec] = std::from_chars(text.data() + start, text.data() + end, id);
    if (ec == std::errc() && stop == text.data() + end) out.push_back(id);
    start = end + 1;
  }
  return out;
}

}  // namespace

// The shared path of the three finders. A missing row is a successful result holding nullopt; an
// error means that the read itself failed. The positions below follow the select list of
// AccountQuery.
Result<std::optional<Account>> SqlStore::LoadAccount(std::string_view where, sql::Value key) {
  RASK_TRY_ASSIGN(const auto rows, db->ReadOne(AccountQuery(db->Kind(), where), {key}));
  if (rows.Empty()) return std::optional<Account>{};
  const sql::Row& row = rows.First();
  Account account;
  account.Id = row.Int32(0);
  account.Name = row.Text(1);
  account.Nick = row.Text(2);
  account.Email = row.Text(3);
  account.PasswordHash = row.Text(4);
  account.Kills = row.Int32(5);
  account.Deaths = row.Int32(6);
  account.Score = row.Int32(7);
  account.Coins = row.Int32(8);
  account.PlayTime = row.Int32(9);
  account.Status = static_cast<AccountStatus>(row.Int32(10));
  account.SavedIp = row.Text(11);
  account.Friends = FriendsFromJson(row.Text(12));
  account.ClanId = row.Int32(13);
  account.ClanRank = static_cast<ClanRole>(row.Int32(14));
  account.Purchases = row.Text(15);
  account.EmailVerified = row.Int(16) != 0;
  account.CreatedAt = row.Int(17);
  // Set only by a row in bans. A banned role does not set it and shows in Status instead, while
  // the guarded statements further down test both.
  account.IsBanned = row.Int(18) != 0;
  // The value stored under the key "meta", as SaveValue writes it; empty when there is none.
  account.MetaData = row.Text(19);
  account.ClanInvitations = SplitIds(row.Text(20));
  account.FacebookId = row.Text(21);
  account.FacebookClaimable = row.Int(22) != 0;
  return std::optional<Account>(std::move(account));
}

// Checks name, Facebook id, nick and address in that order, then inserts the account, its progress
// and its first ledger line in one transaction. A refusal is a normal result with id 0; errors are
// kept for bad input and failed statements.
Result<CreateAccountResult> SqlStore::CreateAccount(const NewAccount& account) {
  if (account.Name.empty()) return MakeError(ErrorCode::Invalid, "an account needs a name");
  if (account.Coins < 0) return MakeError(ErrorCode::Invalid, "starting coins cannot be negative");
  // The derived values are made before the transaction because RunWrite may run the work several
  // times: each attempt then stores the same time and hashes. They must also outlive the
  // statements, which only borrow their texts.
  const std::string emailKey = FoldCase(account.Email);
  const std::string verifyHash =
      account.VerificationToken.empty() ? "" : Sha256Hex(account.VerificationToken);
  const std::int64_t now = Now();
  const std::string nickKeyText = NickKeyOf(account.Nick);
  return Write<CreateAccountResult>([&](Connection& conn, bool& commit) -> Result<CreateAccountResult> {
    // The name is judged first: a player registering again with the same name and address
    // must hear "name taken", on which the client signs in.
    RASK_TRY_ASSIGN(const auto taken, conn.Exec("SELECT 1 FROM accounts WHERE name = $1", {account.Name}));
    // A refusal before the insert leaves commit true. Nothing has been written yet, so the commit
    // merely ends the transaction and lets go of its locks.
    if (!taken.Empty()) return CreateAccountResult{CreateAccountOutcome::NameTaken, 0};
    if (!account.FacebookId.empty()) {
      // Registrations of one Facebook user queue here, so the check holds on every node.
      RASK_TRY(conn.LockKey(LockKeyOf(LockKind::Facebook, account.FacebookId)));
      RASK_TRY_ASSIGN(const auto bound,
                      conn.Exec("SELECT 1 FROM accounts WHERE facebook_id = $1", {account.FacebookId}));
      if (!bound.Empty()) return CreateAccountResult{CreateAccountOutcome::FacebookIdTaken, 0};
    }
    // Self is 0 as the account has no id yet. Registrations take their locks in one fixed order,
    // Facebook, nick, then address, so that two of them do not each hold a lock the other waits
    // for. Keep that order when adding a check.
    RASK_TRY_ASSIGN(const NickOutcome nick, ClaimNick(conn, account.Nick, 0));
    if (nick == NickOutcome::Taken) return CreateAccountResult{CreateAccountOutcome::NickTaken, 0};
    // Without an address there is neither lock nor check, so this step does not limit how many
    // accounts have none.
    if (!emailKey.empty()) {
      // Registrations of one address queue here, so the check below holds on every node.
      RASK_TRY(conn.LockKey(LockKeyOf(LockKind::Email, emailKey)));
      // An address a Facebook user's account has is theirs alone, whatever the sharing.
      RASK_TRY_ASSIGN(const auto used, conn.Exec(account.AllowSharedEmail
                                                     ? "SELECT 1 FROM accounts WHERE email_key = $1"
                                                       " AND facebook_id IS NOT NULL LIMIT 1"
                                                     : "SELECT 1 FROM accounts WHERE email_key = $1 LIMIT 1",
                                                 {emailKey}));
      if (!used.Empty()) return CreateAccountResult{CreateAccountOutcome::EmailTaken, 0};
    }

    // Empty optional texts are stored as NULL, and other statements rely on it: the shared-address
    // check and ClaimForFacebook test facebook_id for NULL, and FillNickKeys looks for a NULL
    // nick_key. A NULL verify_hash can never equal the hash VerifyEmail looks for.
    auto inserted = conn.Exec(
        "INSERT INTO accounts (name, nick, unique_nick, email, email_key, password_hash, coins, saved_ip,"
        " email_verified, verify_hash, created_at, facebook_id, nick_key)"
        " VALUES ($1, $2, NULLIF($2, ''), $3, $4, $5, $6, $7, $8, $9, $10, NULLIF($11, ''),"
        " NULLIF($12, '')) RETURNING id",
        {account.Name, account.Nick, account.Email, emailKey, account.PasswordHash,
         std::int64_t{account.Coins}, account.SavedIp, std::int64_t{account.EmailVerified ? 1 : 0},
         verifyHash.empty() ? sql::Value{nullptr} : sql::Value{std::string_view(verifyHash)}, now,
         account.FacebookId, nickKeyText});
    if (!inserted) {
      // A concurrent registration won the name (the nick's lock keeps its check true).
      if (conn.LastFailure() == sql::Failure::Unique) {
        // PostgreSQL accepts no further work in a transaction after a failed statement, so it has
        // to be rolled back. Clearing the flag does that while the caller still gets an outcome
        // instead of an error.
        commit = false;
        return CreateAccountResult{CreateAccountOutcome::NameTaken, 0};
      }
      // Returned as an error so that RunWrite sees it and can start the work again after a
      // retryable conflict.
      return inserted.Err();
    }
    const std::int32_t id = inserted.Value().First().Int32(0);
    RASK_TRY(conn.Exec("INSERT INTO progress (account_id, kills, deaths, score) VALUES ($1, $2, $3, $4)",
                       {std::int64_t{id}, std::int64_t{account.Kills}, std::int64_t{account.Deaths},
                        std::int64_t{account.Score}}));
    // The starting coins get their ledger line in the same transaction as the balance, so the two
    // agree from the start. A balance of zero writes no line.
    if (account.Coins > 0) {
      RASK_TRY(Ledger(conn, id, account.Coins, account.Coins, "start", ""));
    }
    return CreateAccountResult{CreateAccountOutcome::Created, id};
  });
}

Result<std::optional<Account>> SqlStore::FindAccountByName(std::string_view name) {
  return LoadAccount("a.name = $1", name);
}

Result<std::optional<Account>> SqlStore::FindAccountById(std::int32_t id) {
  return LoadAccount("a.id = $1", std::int64_t{id});
}

Result<std::optional<Account>> SqlStore::FindAccountByFacebookId(std::string_view facebookId) {
  // Accounts without a Facebook user hold NULL there, so an empty id stands for nobody and needs
  // no query.
  if (facebookId.empty()) return std::optional<Account>{};
  return LoadAccount("a.facebook_id = $1", facebookId);
}

// The condition on email_verified sits in the DELETE itself, so an address verified just before
// cannot be overlooked between a check and the delete. The account goes first because its returned
// id decides whether the ledger and progress rows may go too. NotFound covers both a missing and a
// verified account.
Result<WriteOutcome> SqlStore::DeleteUnverifiedAccount(std::int32_t id) {
  return Write<WriteOutcome>([&](Connection& conn, bool&) -> Result<WriteOutcome> {
    RASK_TRY_ASSIGN(const auto gone, conn.Exec("DELETE FROM accounts WHERE id = $1 AND email_verified = 0"
                                               " RETURNING id",
                                               {std::int64_t{id}}));
    if (gone.Empty()) return WriteOutcome::NotFound;
    RASK_TRY(conn.Exec("DELETE FROM coin_ledger WHERE account_id = $1", {std::int64_t{id}}));
    RASK_TRY(conn.Exec("DELETE FROM progress WHERE account_id = $1", {std::int64_t{id}}));
    return WriteOutcome::Applied;
  });
}

// Binds a Facebook user to an account that is marked claimable and has none yet. NotFound stands
// for every refusal: an empty id, a user already bound to some account, or an account that cannot
// be claimed. Repeating a successful claim therefore also gives NotFound.
Result<WriteOutcome> SqlStore::ClaimForFacebook(std::int32_t id, std::string_view facebookId) {
  if (facebookId.empty()) return WriteOutcome::NotFound;
  return Write<WriteOutcome>([&](Connection& conn, bool& commit) -> Result<WriteOutcome> {
    // Claims of one Facebook user queue here, so the check below holds on every node.
    RASK_TRY(conn.LockKey(LockKeyOf(LockKind::Facebook, facebookId)));
    RASK_TRY_ASSIGN(const auto bound,
                    conn.Exec("SELECT 1 FROM accounts WHERE facebook_id = $1", {facebookId}));
    if (!bound.Empty()) return WriteOutcome::NotFound;
    // The update clears the claimable mark as it sets the id, and repeats both conditions in its
    // WHERE, so an account can be claimed this way once.
    auto claimed = conn.Exec(
        "UPDATE accounts SET facebook_id = $2, facebook_claimable = 0"
        " WHERE id = $1 AND facebook_claimable = 1 AND facebook_id IS NULL",
        {std::int64_t{id}, facebookId});
    if (!claimed) {
      // The unique index has the last word, should a writer ever skip the lock.
      if (conn.LastFailure() != sql::Failure::Unique) return claimed.Err();
      commit = false;
      return WriteOutcome::NotFound;
    }
    return claimed.Value().Changed > 0 ? WriteOutcome::Applied : WriteOutcome::NotFound;
  });
}

Result<WriteOutcome> SqlStore::SetPasswordHash(std::int32_t id, std::string_view passwordHash) {
  return WriteChanges("UPDATE accounts SET password_hash = $2 WHERE id = $1",
                      {std::int64_t{id}, passwordHash});
}

namespace {
// The condition a banned account fails: its role, or a ban listing its name
// ($1 is the name). A plain text, so each guarded statement stays one
// prepared statement.
constexpr std::string_view kNotBanned =
    " AND status <> 3 AND NOT EXISTS (SELECT 1 FROM bans WHERE bans.name = $1)";
// The condition above spells the banned role as a literal 3; renumbering the enum without changing
// that text stops the build here.
static_assert(static_cast<int>(AccountStatus::Banned) == 3);

// The number of the account named $1, as a subquery for the rows kept by
// account number; with SkipBanned none while that account is banned.
std::string AccountNamed(BanGuard guard) {
  // Expects the name as $1 in the statement around it, since the ban condition uses $1 as well. No
  // match makes the subquery NULL, so a comparison with account_id is true for no row.
  return "(SELECT id FROM accounts WHERE name = $1" +
         std::string(guard == BanGuard::SkipBanned ? kNotBanned : std::string_view()) + ")";
}
}  // namespace

// Overwrites the three totals; it does not add to them. With SkipBanned a banned account matches
// no row, so the caller gets NotFound just as for an unknown name.
Result<WriteOutcome> SqlStore::SetProgress(std::string_view name, std::int32_t kills, std::int32_t deaths,
                                           std::int32_t score, BanGuard guard) {
  const auto statement = [](BanGuard which) {
    return "UPDATE progress SET kills = $2, deaths = $3, score = $4 WHERE account_id = " +
           AccountNamed(which);
  };
  // Each text is built once, on first use, and kept for the life of the process, so later calls
  // only choose between two fixed statements.
  static const std::string kSetGuarded = statement(BanGuard::SkipBanned);
  static const std::string kSetPlain = statement(BanGuard::None);
  return WriteChanges(guard == BanGuard::SkipBanned ? kSetGuarded : kSetPlain,
                      {name, std::int64_t{kills}, std::int64_t{deaths}, std::int64_t{score}});
}

// Adds seconds and returns the new total, or nullopt when the account is missing or, with
// SkipBanned, banned. Addition and range check are one statement, so simultaneous calls cannot
// lose time or pass the limit together. From 2147483600, adding 47 reaches the limit and is
// accepted; adding 48 changes nothing and ends in the Invalid error.
Result<std::optional<std::int32_t>> SqlStore::AddPlayTime(std::string_view name, std::int32_t seconds,
                                                          BanGuard guard) {
  if (seconds < 0) return MakeError(ErrorCode::Invalid, "play time to add cannot be negative");
  const auto statement = [](BanGuard which) {
    // The casts make the sum 64-bit, so the comparison with the limit can be made without the
    // addition itself overflowing.
    return "UPDATE progress SET play_time = play_time + CAST($2 AS BIGINT)"
           " WHERE play_time + CAST($2 AS BIGINT) <= $3 AND account_id = " +
           AccountNamed(which) + " RETURNING play_time";
  };
  static const std::string kAddGuarded = statement(BanGuard::SkipBanned);
  static const std::string kAddPlain = statement(BanGuard::None);
  static const std::string kFind = "SELECT 1 FROM accounts WHERE name = $1";
  static const std::string kFindGuarded = kFind + std::string(kNotBanned);
  const bool guarded = guard == BanGuard::SkipBanned;
  RASK_TRY_ASSIGN(const auto done,
                  db->WriteOne(guarded ? kAddGuarded : kAddPlain, {name, std::int64_t{seconds}, kInt32Max}));
  // RETURNING gives a row only when the update matched, so a row here is the new total.
  if (!done.Empty()) return std::optional<std::int32_t>(done.First().Int32(0));
  // Nothing changed: either there is no such (unbanned) account or the total would overflow.
  RASK_TRY_ASSIGN(const auto exists, db->ReadOne(guarded ? kFindGuarded : kFind, {name}));
  if (exists.Empty()) return std::optional<std::int32_t>{};
  return MakeError(ErrorCode::Invalid, "play time would exceed its 32-bit range");
}

// Only checks and locks; the caller must store the nick in the same transaction, because the lock
// ends with it. Changed here means that the nick is free. Leaving out self lets an account keep
// its nick or change it to a look-alike of its own.
Result<NickOutcome> SqlStore::ClaimNick(Connection& conn, std::string_view nick, std::int32_t self) {
  if (nick.empty()) return NickOutcome::Changed;
  const std::string key = NickKeyOf(nick);
  // Registrations and renames to one nick (or its look-alikes) queue here, so
  // the check holds on every node.
  RASK_TRY(conn.LockKey(LockKeyOf(LockKind::Nick, key.empty() ? nick : std::string_view(key))));
  // With a key the exact nick is still compared, which catches rows whose nick_key has not been
  // filled in yet.
  RASK_TRY_ASSIGN(const auto holders,
                  key.empty() ? conn.Exec("SELECT id FROM accounts WHERE nick = $1 AND id <> $2 LIMIT 1",
                                          {nick, std::int64_t{self}})
                              : conn.Exec("SELECT id FROM accounts WHERE (nick = $1 OR nick_key = $3)"
                                          " AND id <> $2 LIMIT 1",
                                          {nick, std::int64_t{self}, key}));
  return holders.Empty() ? NickOutcome::Changed : NickOutcome::Taken;
}

Status SqlStore::FillNickKeys() {
  if (!nickKey) return Ok();
  RASK_TRY_ASSIGN(const auto rows,
                  db->ReadOne("SELECT id, nick FROM accounts WHERE nick_key IS NULL AND nick <> ''", {}));
  // Each row is its own write. A failure part-way keeps the keys already stored, and the next run
  // selects only rows still lacking one.
  for (const auto& row : rows.List) {
    RASK_TRY(db->WriteOne("UPDATE accounts SET nick_key = $2 WHERE id = $1",
                          {row.Int(0), NickKeyOf(row.Text(1))}));
  }
  return Ok();
}

// An empty nick clears the present one: ClaimNick lets it through without a lock, and the update
// stores NULL for unique_nick and nick_key. The id is looked up first because ClaimNick needs it
// to leave the account itself out of the search.
Result<NickOutcome> SqlStore::SetNick(std::string_view name, std::string_view nick) {
  return Write<NickOutcome>([&](Connection& conn, bool& commit) -> Result<NickOutcome> {
    RASK_TRY_ASSIGN(const auto found, conn.Exec("SELECT id FROM accounts WHERE name = $1", {name}));
    if (found.Empty()) return NickOutcome::NotFound;
    RASK_TRY_ASSIGN(const NickOutcome claimed, ClaimNick(conn, nick, found.First().Int32(0)));
    if (claimed == NickOutcome::Taken) return claimed;
    auto changed = conn.Exec(
        "UPDATE accounts SET nick = $2, unique_nick = NULLIF($2, ''), nick_key = NULLIF($3, '')"
        " WHERE id = $1",
        {std::int64_t{found.First().Int32(0)}, nick, NickKeyOf(nick)});
    if (!changed) {
      // The unique index has the last word, should a writer ever skip the lock.
      if (conn.LastFailure() != sql::Failure::Unique) return changed.Err();
      commit = false;
      return NickOutcome::Taken;
    }
    return NickOutcome::Changed;
  });
}

Result<NickLookup> SqlStore::LookUpNick(std::string_view nick) {
  if (nick.empty()) return NickLookup{};
  // Two rows are enough to tell a single holder from a shared nick, so the search stops there.
  // Only the exact nick counts here, not its key.
  RASK_TRY_ASSIGN(const auto rows, db->ReadOne("SELECT id FROM accounts WHERE nick = $1 LIMIT 2", {nick}));
  if (rows.Empty()) return NickLookup{};
  if (rows.List.size() > 1) return NickLookup{NickHolder::Shared, 0};
  return NickLookup{NickHolder::One, rows.First().Int32(0)};
}

Result<WriteOutcome> SqlStore::SaveValue(std::int32_t id, std::string_view key, std::string_view value) {
  // Selecting from accounts makes a missing account insert no row, which WriteChanges reports as
  // NotFound. The WHERE has a second use: without one SQLite may read the ON of ON CONFLICT as
  // part of a join.
  return WriteChanges(
      "INSERT INTO account_values (account_id, vkey, val) SELECT id, $2, $3 FROM accounts WHERE id = $1"
      " ON CONFLICT (account_id, vkey) DO UPDATE SET val = excluded.val",
      {std::int64_t{id}, key, value});
}

Result<std::optional<std::string>> SqlStore::LoadValue(std::int32_t id, std::string_view key) {
  RASK_TRY_ASSIGN(const auto rows,
                  db->ReadOne("SELECT val FROM account_values WHERE account_id = $1 AND vkey = $2",
                              {std::int64_t{id}, key}));
  // A value stored as empty text is a result with an empty string; nullopt means that no row
  // exists for this account and key.
  if (rows.Empty()) return std::optional<std::string>{};
  return std::optional<std::string>(rows.First().Text(0));
}

Status SqlStore::SetSavedIp(std::int32_t id, std::string_view ip) {
  return WriteExisting("account", "UPDATE accounts SET saved_ip = $2 WHERE id = $1", {std::int64_t{id}, ip});
}

Result<WriteOutcome> SqlStore::SetStatus(std::string_view name, AccountStatus status) {
  // Storing Banned here is enough to make the SkipBanned statements pass the account over, even
  // without a row in bans.
  return WriteChanges("UPDATE accounts SET status = $2 WHERE name = $1",
                      {name, static_cast<std::int64_t>(status)});
}

Result<WriteOutcome> SqlStore::SetFriends(std::int32_t id, const std::vector<std::string>& friends) {
  // Kept in a local because the bound parameter only borrows the text until the statement has run.
  const std::string text = FriendsToJson(friends);
  return WriteChanges("UPDATE accounts SET friends = $2 WHERE id = $1", {std::int64_t{id}, text});
}

Status SqlStore::SetVerificationToken(std::int32_t id, std::string_view token) {
  if (token.empty()) return MakeError(ErrorCode::Invalid, "a verification token cannot be empty");
  const std::string hash = Sha256Hex(token);
  // The new hash replaces the old one, so an earlier token stops working. The address counts as
  // unverified again, which also brings the account back within reach of DeleteUnverifiedAccount.
  return WriteExisting("account", "UPDATE accounts SET verify_hash = $2, email_verified = 0 WHERE id = $1",
                       {std::int64_t{id}, hash});
}

Result<std::optional<std::string>> SqlStore::VerifyEmail(std::string_view token) {
  if (token.empty()) return std::optional<std::string>{};
  const std::string hash = Sha256Hex(token);
  // Finding and using up the token is one update. It clears the hash, so a second call with the
  // same token matches nothing and returns nullopt.
  RASK_TRY_ASSIGN(
      const auto done,
      db->WriteOne(
          "UPDATE accounts SET email_verified = 1, verify_hash = NULL WHERE verify_hash = $1 RETURNING name",
          {hash}));
  if (done.Empty()) return std::optional<std::string>{};
  return std::optional<std::string>(done.First().Text(0));
}

// Both ranking reads are single statements, each its own consistent snapshot,
// so they need no read transaction around them.
Result<std::vector<PlayerSummary>> SqlStore::TopPlayers(int limit) {
  // Score decides, then kills, then the lower account id, so no two players tie. PlayerRank counts
  // by the same three rules; change both together or a player's rank will not match the list.
  RASK_TRY_ASSIGN(
      const auto rows,
      db->ReadOne("SELECT a.id, a.name, a.nick, p.kills, p.deaths, p.score, p.play_time,"
                  " COALESCE(a.clan_id, -1) FROM progress p JOIN accounts a ON a.id = p.account_id"
                  " ORDER BY p.score DESC, p.kills DESC, p.account_id LIMIT $1",
                  {store_detail::ClampLimit(limit)}));
  std::vector<PlayerSummary> out;
  out.reserve(rows.List.size());
  for (const auto& row : rows.List) {
    out.push_back(PlayerSummary{row.Int32(0), row.Text(1), row.Text(2), row.Int32(3), row.Int32(4),
                                row.Int32(5), row.Int32(6), row.Int32(7)});
  }
  return out;
}

// The rank is one more than the number of players ahead, so the first place is 1. An unknown name
// gives nullopt. Banned accounts are ranked and counted too.
Result<std::optional<std::int64_t>> SqlStore::PlayerRank(std::string_view name) {
  // Three ranges of the ranking index, where one OR of them would scan the table.
  static const std::string kPlace =
      "SELECT (SELECT COUNT(*) FROM progress a WHERE a.score > m.score)"
      " + (SELECT COUNT(*) FROM progress a WHERE a.score = m.score AND a.kills > m.kills)"
      " + (SELECT COUNT(*) FROM progress a WHERE a.score = m.score"
      " AND a.kills = m.kills AND a.account_id < m.account_id)"
      " FROM progress m WHERE m.account_id = " +
      AccountNamed(BanGuard::None);
  RASK_TRY_ASSIGN(const auto rows, db->ReadOne(kPlace, {name}));
  if (rows.Empty()) return std::optional<std::int64_t>{};
  // Take a player with score 50, 9 kills and id 4. One rival with score 80, one with 50 and 12
  // kills, and one with 50, 9 kills and id 2 add one to each count: 1 + 1 + 1, so the rank is 4.
  return std::optional<std::int64_t>(rows.First().Int(0) + 1);
}

}  // namespace rask::server
