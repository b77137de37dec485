// Clans: creation, membership and roles, invitations, search and score.
//
// Every change of a clan's membership takes that clan's lock first, so the
// role checks below still hold when the change is written, on every node.
#include "server/store/SqlStore.h"

namespace rask::server {

using sql::Connection;
using store_detail::FoldCase;
using store_detail::LockKeyOf;
using store_detail::LockKind;

namespace {

using Membership = std::optional<std::pair<std::int32_t, ClanRole>>;

// Two levels of absence come back apart: an empty optional means no such account, while a first
// value of -1 means the account exists but has no clan. Callers test the optional first and then
// the sign of the clan id. No lock is taken here, so the answer can go stale unless the caller
// already holds the clan's lock.
Result<Membership> ReadMembership(Connection& conn, std::int32_t accountId) {
  RASK_TRY_ASSIGN(const auto rows,
                  conn.Exec("SELECT COALESCE(clan_id, -1), clan_role FROM accounts WHERE id = $1",
                            {std::int64_t{accountId}}));
  if (rows.Empty()) return Membership{};
  const auto& row = rows.First();
  return Membership(std::make_pair(row.Int32(0), static_cast<ClanRole>(row.Int32(1))));
}

// Shared by the lookup, the search and the ranking, which differ only in the tail they pass. That
// tail is pasted into the SQL as it stands, so it must be fixed text from the code; anything that
// comes from a caller belongs in params, numbered from $1.
Result<std::vector<Clan>> ReadClans(Connection& conn, std::string_view where,
                                    std::initializer_list<sql::Value> params) {
  // The column order here must match the field order of the Clan built below, since both go by
  // position. The member count is worked out for each clan from accounts, so it follows every join
  // and leave without a stored counter to maintain.
  const std::string query =
      "SELECT c.id, c.name, c.description, c.leader_id, c.score,"
      " (SELECT COUNT(*) FROM accounts a WHERE a.clan_id = c.id), c.created_at FROM clans c " +
      std::string(where);
  RASK_TRY_ASSIGN(const auto rows, conn.Exec(query, params));
  std::vector<Clan> out;
  for (const auto& row : rows.List) {
    out.push_back(
        Clan{row.Int32(0), row.Text(1), row.Text(2), row.Int32(3), row.Int(4), row.Int32(5), row.Int(6)});
  }
  return out;
}

// Leaves the third field at 0. The paths of CreateClan that have a coin balance to report build
// the ClanResult themselves instead.
ClanResult Outcome(ClanOutcome outcome, std::int32_t clanId = -1) { return ClanResult{outcome, clanId, 0}; }

// LIKE treats % and _ as wildcards: a search for "50%" must find that text only.
std::string LikePattern(std::string_view text) {
  std::string out = "%";
  // The text is folded the same way as the name_key column it is compared with, so the search
  // ignores case as far as FoldCase does.
  for (char c : FoldCase(text)) {
    // The backslash must be escaped too, because it is the escape character itself. Searching for
    // "50%" gives the pattern %50\%% : the outer signs match anything around the text, the escaped
    // one matches a real percent sign. An empty text gives %% and so matches every name.
    if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('%');
  return out;
}

}  // namespace

// Takes the lock of the clan the account is in and returns the membership as read under that lock.
// A caller may act on the role only after this call, on the same connection. An account that is
// missing or has no clan comes back without any lock taken, so callers must handle both before
// they change anything.
Result<Membership> SqlStore::LockedMembership(Connection& conn, std::int32_t accountId) {
  // The clan is known only after reading the row, and may change while the lock is awaited.
  for (int attempt = 0; attempt < 4; ++attempt) {
    auto before = ReadMembership(conn, accountId);
    // An error, a missing account and an account without a clan all end here, since there is no
    // clan to lock.
    if (!before || !before.Value() || before.Value()->first < 0) return before;
    const std::int32_t clanId = before.Value()->first;
    RASK_TRY(conn.LockKey(LockKeyOf(LockKind::Clan, clanId)));
    // The second read decides. If the account was in clan 7 before the wait and is in clan 9 after
    // it, the lock of 7 guards nothing useful and the loop goes round to lock 9. If it left 7 for
    // no clan, the next round finds -1 and returns that.
    auto after = ReadMembership(conn, accountId);
    if (!after || !after.Value() || after.Value()->first == clanId) return after;
  }
  // After four rounds without a stable answer the call fails rather than return a role that no
  // lock protects.
  return MakeError(ErrorCode::Io, "clan membership kept changing");
}

// Checks the leader, the coins and the name, then inserts the clan, charges the price and makes
// the account its Leader, all in one transaction. A failed step therefore leaves neither a clan
// without a leader nor a charge without a clan.
Result<ClanResult> SqlStore::CreateClan(std::int32_t leaderId, std::string_view name,
                                        std::string_view description, std::int32_t price) {
  if (name.empty()) return MakeError(ErrorCode::Invalid, "a clan needs a name");
  if (price < 0) return MakeError(ErrorCode::Invalid, "a clan price cannot be negative");
  const std::string nameKey = FoldCase(name);
  // Read once, so the clan's creation time and the leader's joining time are the same value.
  const std::int64_t now = Now();
  return Write<ClanResult>([&](Connection& conn, bool& commit) -> Result<ClanResult> {
    // FOR UPDATE holds the account row until the transaction ends. The coins and clan_id checked
    // below cannot change before the UPDATE that relies on them, which is why that UPDATE repeats
    // neither condition.
    RASK_TRY_ASSIGN(
        const auto leader,
        conn.Exec("SELECT coins, clan_id FROM accounts WHERE id = $1 FOR UPDATE", {std::int64_t{leaderId}}));
    if (leader.Empty()) return Outcome(ClanOutcome::NotFound);
    const auto& row = leader.First();
    if (!row.IsNull(1)) return Outcome(ClanOutcome::AlreadyInClan, row.Int32(1));
    // The current balance travels back with the refusal, so the caller can show it without another
    // query.
    if (row.Int(0) < price) return ClanResult{ClanOutcome::Insufficient, -1, row.Int32(0)};
    // This catches the usual case of a taken name cheaply. Two creations at the same moment can
    // both pass it, and then the unique key decides at the INSERT.
    RASK_TRY_ASSIGN(const auto taken, conn.Exec("SELECT 1 FROM clans WHERE name_key = $1", {nameKey}));
    if (!taken.Empty()) return Outcome(ClanOutcome::NameTaken);
    auto inserted = conn.Exec(
        "INSERT INTO clans (name, name_key, description, leader_id, score, created_at)"
        " VALUES ($1, $2, $3, $4, 0, $5) RETURNING id",
        {name, nameKey, description, std::int64_t{leaderId}, now});
    if (!inserted) {
      if (conn.LastFailure() == sql::Failure::Unique) {
        // On PostgreSQL a failed statement spoils the whole transaction, so there is nothing to
        // commit. The lost race is reported as a normal outcome, not as an error.
        commit = false;
        return Outcome(ClanOutcome::NameTaken);
      }
      return inserted.Err();
    }
    const std::int32_t clanId = inserted.Value().First().Int32(0);
    // The clan had to be inserted first, because its generated id is written here. With 500 coins
    // and a price of 300 this returns 200, and the ledger line below records -300 with balance
    // 200.
    RASK_TRY_ASSIGN(
        const auto joined,
        conn.Exec("UPDATE accounts SET coins = coins - CAST($2 AS BIGINT), clan_id = $3, clan_role = $4,"
                  " clan_joined_at = $5 WHERE id = $1 RETURNING coins",
                  {std::int64_t{leaderId}, std::int64_t{price}, std::int64_t{clanId},
                   static_cast<std::int64_t>(ClanRole::Leader), now}));
    const std::int32_t balance = joined.First().Int32(0);
    // An account in a clan keeps no open invitations; both ways of joining a clan clear them as
    // well.
    RASK_TRY(conn.Exec("DELETE FROM clan_invitations WHERE account_id = $1", {std::int64_t{leaderId}}));
    // A free clan moves no coins, so it leaves no ledger line.
    if (price != 0) RASK_TRY(Ledger(conn, leaderId, -std::int64_t{price}, balance, "clan", name));
    return ClanResult{ClanOutcome::Done, clanId, balance};
  });
}

Result<std::optional<Clan>> SqlStore::FindClan(std::int32_t clanId) {
  return Read<std::optional<Clan>>([&](Connection& conn) -> Result<std::optional<Clan>> {
    RASK_TRY_ASSIGN(auto clans, ReadClans(conn, "WHERE c.id = $1", {std::int64_t{clanId}}));
    // An unknown id is a normal empty answer, not an error.
    if (clans.empty()) return std::optional<Clan>{};
    return std::optional<Clan>(std::move(clans.front()));
  });
}

Result<std::vector<ClanMember>> SqlStore::ClanMembers(std::int32_t clanId) {
  return Read<std::vector<ClanMember>>([&](Connection& conn) -> Result<std::vector<ClanMember>> {
    // The inner join lists only accounts that have a progress row. Higher roles come first, then
    // names in order. An unknown clan id gives an empty list, not an error.
    RASK_TRY_ASSIGN(const auto rows,
                    conn.Exec("SELECT a.id, a.name, a.nick, a.clan_role, p.score FROM accounts a"
                              " JOIN progress p ON p.account_id = a.id"
                              " WHERE a.clan_id = $1 ORDER BY a.clan_role DESC, a.name",
                              {std::int64_t{clanId}}));
    std::vector<ClanMember> out;
    for (const auto& row : rows.List) {
      out.push_back(ClanMember{row.Int32(0), row.Text(1), row.Text(2), static_cast<ClanRole>(row.Int32(3)),
                               row.Int32(4)});
    }
    return out;
  });
}

Result<std::vector<Clan>> SqlStore::SearchClans(std::string_view text, int limit) {
  const std::string pattern = LikePattern(text);
  return Read<std::vector<Clan>>([&](Connection& conn) {
    // ESCAPE names the backslash that LikePattern puts in front of wildcards. The id breaks ties
    // between equal scores, so the order stays the same from call to call.
    return ReadClans(conn, "WHERE c.name_key LIKE $1 ESCAPE '\\' ORDER BY c.score DESC, c.id LIMIT $2",
                     {pattern, store_detail::ClampLimit(limit)});
  });
}

Result<std::vector<Clan>> SqlStore::TopClans(int limit) {
  return Read<std::vector<Clan>>([&](Connection& conn) {
    return ReadClans(conn, "ORDER BY c.score DESC, c.id LIMIT $1", {store_detail::ClampLimit(limit)});
  });
}

// The addition happens inside the UPDATE, so concurrent steps on one clan add up without the
// clan's lock. Negative steps are accepted, and nothing here stops the total from going below
// zero.
Result<WriteOutcome> SqlStore::AddClanScore(std::int32_t clanId, std::int64_t delta) {
  // Match scores are 32-bit; refusing larger steps keeps the 64-bit total from overflowing.
  if (delta < -2147483648LL || delta > 2147483647LL)
    return MakeError(ErrorCode::Invalid, "clan score step out of range");
  return WriteChanges("UPDATE clans SET score = score + CAST($2 AS BIGINT) WHERE id = $1",
                      {std::int64_t{clanId}, delta});
}

// Needs an actor of at least Officer rank. Holding the clan's lock keeps that rank valid, and
// keeps the clan from being dissolved by LeaveClan, until the invitation is written.
Result<ClanResult> SqlStore::InviteToClan(std::int32_t actorId, std::string_view targetName) {
  const std::int64_t now = Now();
  return Write<ClanResult>([&](Connection& conn, bool&) -> Result<ClanResult> {
    RASK_TRY_ASSIGN(const Membership actor, LockedMembership(conn, actorId));
    if (!actor) return Outcome(ClanOutcome::NotFound);
    const auto [clanId, role] = *actor;
    if (clanId < 0) return Outcome(ClanOutcome::NotMember);
    if (role < ClanRole::Officer) return Outcome(ClanOutcome::NotAllowed, clanId);
    RASK_TRY_ASSIGN(const auto target,
                    conn.Exec("SELECT id, clan_id FROM accounts WHERE name = $1", {targetName}));
    if (target.Empty()) return Outcome(ClanOutcome::NotFound, clanId);
    // This also covers an actor who names their own account. The target's row is not locked, so it
    // may still join a clan right after this check; AcceptInvitation tests clan_id again for that
    // reason.
    if (!target.First().IsNull(1)) return Outcome(ClanOutcome::AlreadyInClan, clanId);
    // Inviting the same account twice is harmless: the first row stays with its original time, and
    // the answer is Done again.
    RASK_TRY(
        conn.Exec("INSERT INTO clan_invitations (account_id, clan_id, at) VALUES ($1, $2, $3)"
                  " ON CONFLICT (account_id, clan_id) DO NOTHING",
                  {target.First().Int(0), std::int64_t{clanId}, now}));
    return Outcome(ClanOutcome::Done, clanId);
  });
}

// Uses up the invitation and joins the clan in one transaction. The lock is taken on the clan
// named by the caller, because the account should have none of its own yet.
Result<ClanResult> SqlStore::AcceptInvitation(std::int32_t accountId, std::int32_t clanId) {
  const std::int64_t now = Now();
  return Write<ClanResult>([&](Connection& conn, bool& commit) -> Result<ClanResult> {
    // LeaveClan dissolves a clan under this same lock, so a clan found to exist below still exists
    // when the account is attached to it.
    RASK_TRY(conn.LockKey(LockKeyOf(LockKind::Clan, clanId)));
    // The DELETE is also the check: no changed row means there was no invitation. Of two
    // concurrent accepts of one invitation, only one can remove the row and go on.
    RASK_TRY_ASSIGN(const auto invitation,
                    conn.Exec("DELETE FROM clan_invitations WHERE account_id = $1 AND clan_id = $2",
                              {std::int64_t{accountId}, std::int64_t{clanId}}));
    if (invitation.Changed == 0) return Outcome(ClanOutcome::NoInvitation, clanId);
    RASK_TRY_ASSIGN(const auto clan, conn.Exec("SELECT 1 FROM clans WHERE id = $1", {std::int64_t{clanId}}));
    if (clan.Empty()) return Outcome(ClanOutcome::NotFound, clanId);  // a stale invitation: drop it
    // The clan_id IS NULL condition is the real guard against joining two clans. A second accept
    // for another clan holds a different clan lock, so only the row itself can settle which one
    // wins.
    RASK_TRY_ASSIGN(const auto joined, conn.Exec("UPDATE accounts SET clan_id = $2, clan_role = $3,"
                                                 " clan_joined_at = $4 WHERE id = $1 AND clan_id IS NULL",
                                                 {std::int64_t{accountId}, std::int64_t{clanId},
                                                  static_cast<std::int64_t>(ClanRole::Member), now}));
    if (joined.Changed == 0) {
      commit = false;  // keep the invitation for when the account is free again
      // The UPDATE changes nothing both for a missing account and for one already in a clan; this
      // read tells them apart.
      RASK_TRY_ASSIGN(const auto exists,
                      conn.Exec("SELECT 1 FROM accounts WHERE id = $1", {std::int64_t{accountId}}));
      return Outcome(exists.Empty() ? ClanOutcome::NotFound : ClanOutcome::AlreadyInClan, clanId);
    }
    // The accepted invitation is already gone, so this removes those from other clans.
    RASK_TRY(conn.Exec("DELETE FROM clan_invitations WHERE account_id = $1", {std::int64_t{accountId}}));
    return Outcome(ClanOutcome::Done, clanId);
  });
}

// No clan lock is needed, since membership does not change. Declining a second time gives
// NoInvitation.
Result<ClanResult> SqlStore::DeclineInvitation(std::int32_t accountId, std::int32_t clanId) {
  return Write<ClanResult>([&](Connection& conn, bool&) -> Result<ClanResult> {
    RASK_TRY_ASSIGN(const auto dropped,
                    conn.Exec("DELETE FROM clan_invitations WHERE account_id = $1 AND clan_id = $2",
                              {std::int64_t{accountId}, std::int64_t{clanId}}));
    return Outcome(dropped.Changed == 0 ? ClanOutcome::NoInvitation : ClanOutcome::Done, clanId);
  });
}

// The actor's clan lock covers the target too: once the target is seen in the same clan, its role
// and membership cannot change until this is written, because the other methods that alter them
// need that lock.
Result<ClanResult> SqlStore::KickMember(std::int32_t actorId, std::int32_t targetId) {
  return Write<ClanResult>([&](Connection& conn, bool&) -> Result<ClanResult> {
    RASK_TRY_ASSIGN(const Membership actor, LockedMembership(conn, actorId));
    if (!actor) return Outcome(ClanOutcome::NotFound);
    const auto [clanId, role] = *actor;
    if (clanId < 0) return Outcome(ClanOutcome::NotMember);
    RASK_TRY_ASSIGN(const Membership target, ReadMembership(conn, targetId));
    if (!target) return Outcome(ClanOutcome::NotFound, clanId);
    if (target->first != clanId) return Outcome(ClanOutcome::NotMember, clanId);
    // The actor must rank strictly above the target, so one Officer cannot remove another. Nobody
    // can kick themselves; leaving goes through LeaveClan, which also handles a departing Leader.
    if (actorId == targetId || role < ClanRole::Officer || role <= target->second) {
      return Outcome(ClanOutcome::NotAllowed, clanId);
    }
    RASK_TRY(conn.Exec("UPDATE accounts SET clan_id = NULL, clan_role = 0 WHERE id = $1",
                       {std::int64_t{targetId}}));
    return Outcome(ClanOutcome::Done, clanId);
  });
}

// Shared by promotion and demotion, which pass a step of +1 or -1. The lock reasoning is that of
// KickMember: both accounts are in the one locked clan.
Result<ClanResult> SqlStore::ChangeRole(std::int32_t actorId, std::int32_t targetId, int step) {
  return Write<ClanResult>([&](Connection& conn, bool&) -> Result<ClanResult> {
    RASK_TRY_ASSIGN(const Membership actor, LockedMembership(conn, actorId));
    if (!actor) return Outcome(ClanOutcome::NotFound);
    const auto [clanId, role] = *actor;
    if (clanId < 0) return Outcome(ClanOutcome::NotMember);
    RASK_TRY_ASSIGN(const Membership target, ReadMembership(conn, targetId));
    if (!target) return Outcome(ClanOutcome::NotFound, clanId);
    if (target->first != clanId) return Outcome(ClanOutcome::NotMember, clanId);
    const int current = static_cast<int>(target->second);
    // The step works on the numeric value of the role, so the values of ClanRole must stay
    // consecutive and in rising order of rank.
    const int next = current + step;
    const int actorRank = static_cast<int>(role);
    // Nobody is made Leader this way, and nobody changes a role at or above their own.
    if (actorId == targetId || next < static_cast<int>(ClanRole::Member) ||
        next > static_cast<int>(ClanRole::Commander) || actorRank <= std::max(current, next)) {
      return Outcome(ClanOutcome::NotAllowed, clanId);
    }
    RASK_TRY(conn.Exec("UPDATE accounts SET clan_role = $2 WHERE id = $1",
                       {std::int64_t{targetId}, std::int64_t{next}}));
    return Outcome(ClanOutcome::Done, clanId);
  });
}

Result<ClanResult> SqlStore::PromoteMember(std::int32_t actorId, std::int32_t targetId) {
  return ChangeRole(actorId, targetId, +1);
}

Result<ClanResult> SqlStore::DemoteMember(std::int32_t actorId, std::int32_t targetId) {
  return ChangeRole(actorId, targetId, -1);
}

// An ordinary member just leaves. A departing Leader hands the clan to an heir, or dissolves it
// when nobody else is left. The clan's lock keeps the list of possible heirs fixed while one is
// chosen.
Result<ClanResult> SqlStore::LeaveClan(std::int32_t accountId) {
  return Write<ClanResult>([&](Connection& conn, bool&) -> Result<ClanResult> {
    RASK_TRY_ASSIGN(const Membership member, LockedMembership(conn, accountId));
    if (!member) return Outcome(ClanOutcome::NotFound);
    const auto [clanId, role] = *member;
    if (clanId < 0) return Outcome(ClanOutcome::NotMember);
    if (role == ClanRole::Leader) {
      // The highest role wins, then the longest membership, then the lowest id. Of two members
      // with equal top roles who joined at times 100 and 200, the one from 100 becomes Leader.
      RASK_TRY_ASSIGN(const auto next, conn.Exec("SELECT id FROM accounts WHERE clan_id = $1 AND id <> $2"
                                                 " ORDER BY clan_role DESC, clan_joined_at, id LIMIT 1",
                                                 {std::int64_t{clanId}, std::int64_t{accountId}}));
      if (next.Empty()) {
        // The last member is leaving, so the clan and its open invitations go too. JoinClan and
        // AcceptInvitation wait for the same lock and then find no clan.
        for (const char* statement :
             {"DELETE FROM clans WHERE id = $1", "DELETE FROM clan_invitations WHERE clan_id = $1"}) {
          RASK_TRY(conn.Exec(statement, {std::int64_t{clanId}}));
        }
        RASK_TRY(conn.Exec("UPDATE accounts SET clan_id = NULL, clan_role = 0 WHERE id = $1",
                           {std::int64_t{accountId}}));
        return Outcome(ClanOutcome::Done, clanId);
      }
      // Out first, then the heir up: a clan never has two leaders, not even
      // inside this transaction (the schema holds one leader per clan).
      const std::int64_t heir = next.First().Int(0);
      RASK_TRY(conn.Exec("UPDATE accounts SET clan_id = NULL, clan_role = 0 WHERE id = $1",
                         {std::int64_t{accountId}}));
      RASK_TRY(conn.Exec("UPDATE accounts SET clan_role = $2 WHERE id = $1",
                         {heir, static_cast<std::int64_t>(ClanRole::Leader)}));
      // The leader is recorded twice, as a role on the account and as leader_id on the clan, so
      // both must change in the same transaction.
      RASK_TRY(conn.Exec("UPDATE clans SET leader_id = $2 WHERE id = $1", {std::int64_t{clanId}, heir}));
      return Outcome(ClanOutcome::Done, clanId);
    }
    RASK_TRY(conn.Exec("UPDATE accounts SET clan_id = NULL, clan_role = 0 WHERE id = $1",
                       {std::int64_t{accountId}}));
    return Outcome(ClanOutcome::Done, clanId);
  });
}

// Joins without an invitation, up to memberLimit members. The limit comes from the caller and is
// not stored with the clan.
Result<ClanResult> SqlStore::JoinClan(std::int32_t accountId, std::int32_t clanId, std::int32_t memberLimit) {
  const std::int64_t now = Now();
  return Write<ClanResult>([&](Connection& conn, bool&) -> Result<ClanResult> {
    // The clan's lock keeps the count below the limit while others join or leave.
    RASK_TRY(conn.LockKey(LockKeyOf(LockKind::Clan, clanId)));
    RASK_TRY_ASSIGN(const auto clan,
                    conn.Exec("SELECT (SELECT COUNT(*) FROM accounts a WHERE a.clan_id = c.id) FROM clans c"
                              " WHERE c.id = $1",
                              {std::int64_t{clanId}}));
    if (clan.Empty()) return Outcome(ClanOutcome::NotFound, clanId);
    RASK_TRY_ASSIGN(const Membership member, ReadMembership(conn, accountId));
    if (!member) return Outcome(ClanOutcome::NotFound, clanId);
    if (member->first >= 0) return Outcome(ClanOutcome::AlreadyInClan, member->first);
    // The count does not include the newcomer: with a limit of 50, a count of 49 still lets the
    // account in as the fiftieth, and a count of 50 is Full. A limit of 0 refuses everyone.
    if (clan.First().Int(0) >= memberLimit) return Outcome(ClanOutcome::Full, clanId);
    RASK_TRY_ASSIGN(const auto joined, conn.Exec("UPDATE accounts SET clan_id = $2, clan_role = $3,"
                                                 " clan_joined_at = $4 WHERE id = $1 AND clan_id IS NULL",
                                                 {std::int64_t{accountId}, std::int64_t{clanId},
                                                  static_cast<std::int64_t>(ClanRole::Member), now}));
    // Another request of this account joined a clan meanwhile (it held that clan's lock, not this one).
    if (joined.Changed == 0) return Outcome(ClanOutcome::AlreadyInClan, clanId);
    RASK_TRY(conn.Exec("DELETE FROM clan_invitations WHERE account_id = $1", {std::int64_t{accountId}}));
    return Outcome(ClanOutcome::Done, clanId);
  });
}

}  // namespace rask::server
