#pragma once
// The store written once in SQL over the two backends of SqlDatabase.h. Its
// operations live in several files by area (accounts, coins and shop, clans,
// the rest); this header is private to server/store/.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "server/store/SqlDatabase.h"
#include "server/store/Store.h"

namespace rask::server {

class SqlStore final : public Store {
 public:
  // Takes an open database whose schema is already migrated.
  SqlStore(std::unique_ptr<sql::Database> database, StoreOptions options);
  // Fills in the nick keys that rows made without the key function lack.
  Status FillNickKeys();

  Result<CreateAccountResult> CreateAccount(const NewAccount& account) override;
  Result<std::optional<Account>> FindAccountByName(std::string_view name) override;
  Result<std::optional<Account>> FindAccountById(std::int32_t id) override;
  Result<std::optional<Account>> FindAccountByFacebookId(std::string_view facebookId) override;
  Result<WriteOutcome> ClaimForFacebook(std::int32_t id, std::string_view facebookId) override;
  Result<WriteOutcome> DeleteUnverifiedAccount(std::int32_t id) override;
  Result<WriteOutcome> SetPasswordHash(std::int32_t id, std::string_view passwordHash) override;
  Result<WriteOutcome> SetProgress(std::string_view name, std::int32_t kills, std::int32_t deaths,
                                   std::int32_t score, BanGuard guard) override;
  Result<std::optional<std::int32_t>> AddPlayTime(std::string_view name, std::int32_t seconds,
                                                  BanGuard guard) override;
  Result<NickOutcome> SetNick(std::string_view name, std::string_view nick) override;
  Result<NickLookup> LookUpNick(std::string_view nick) override;
  Result<WriteOutcome> SaveValue(std::int32_t id, std::string_view key, std::string_view value) override;
  Result<std::optional<std::string>> LoadValue(std::int32_t id, std::string_view key) override;
  Status SetSavedIp(std::int32_t id, std::string_view ip) override;
  Result<WriteOutcome> SetStatus(std::string_view name, AccountStatus status) override;
  Result<WriteOutcome> SetFriends(std::int32_t id, const std::vector<std::string>& friends) override;
  Status SetVerificationToken(std::int32_t id, std::string_view token) override;
  Result<std::optional<std::string>> VerifyEmail(std::string_view token) override;
  Result<std::vector<PlayerSummary>> TopPlayers(int limit) override;
  Result<std::optional<std::int64_t>> PlayerRank(std::string_view name) override;
  Result<CoinResult> ChangeCoins(std::int32_t id, std::int64_t delta, std::string_view cause,
                                 std::string_view reference) override;
  Result<CoinResult> SetCoins(std::int32_t id, std::int32_t total, std::string_view cause) override;
  Result<CoinResult> CreditReceipt(std::int32_t id, const CoinPackReceipt& receipt) override;
  Result<std::vector<LedgerEntry>> CoinLedger(std::int32_t id, int limit) override;
  Result<std::int64_t> ClientCoinGainsSince(std::int32_t id, std::int64_t since) override;
  Status FlagCoins(const CoinFlag& flag) override;
  Result<std::vector<CoinFlag>> ListCoinFlags(int limit) override;
  Result<ShopResult> BuyItem(std::int32_t id, std::string_view expectedOldLine, std::string_view newLine,
                             std::int32_t price, std::string_view itemReference) override;
  Result<void> AddBan(const Ban& ban) override;
  Result<WriteOutcome> RemoveBan(std::string_view name) override;
  Result<std::optional<Ban>> FindBan(std::string_view name) override;
  Result<BanState> FindBanState(std::string_view name) override;
  Result<std::vector<Ban>> ListBans() override;
  Result<std::vector<Ban>> ListBansByAddress(std::string_view ip) override;
  Result<std::int32_t> SubmitTicket(std::int32_t accountId, std::string_view title,
                                    std::string_view content) override;
  Result<std::optional<Ticket>> OpenTicket(std::int32_t accountId) override;
  Result<WriteOutcome> CloseTicket(std::int32_t accountId, std::int32_t ticketId) override;
  Result<WriteOutcome> AnswerTicket(std::int32_t ticketId, std::string_view answer,
                                    std::string_view by) override;
  Result<std::vector<Ticket>> ListTickets(bool openOnly) override;
  Result<std::optional<Ticket>> FindTicket(std::int32_t ticketId) override;
  Status StoreResetKey(std::int32_t id, std::string_view email, std::string_view key,
                       std::int64_t ttlSeconds) override;
  Result<ResetOutcome> ResetPasswordWithKey(std::string_view name, std::string_view key,
                                            std::string_view newPasswordHash) override;
  Result<bool> IsLiveResetKey(std::string_view name, std::string_view key) override;
  Result<ClanResult> CreateClan(std::int32_t leaderId, std::string_view name, std::string_view description,
                                std::int32_t price) override;
  Result<std::optional<Clan>> FindClan(std::int32_t clanId) override;
  Result<std::vector<ClanMember>> ClanMembers(std::int32_t clanId) override;
  Result<std::vector<Clan>> SearchClans(std::string_view text, int limit) override;
  Result<std::vector<Clan>> TopClans(int limit) override;
  Result<WriteOutcome> AddClanScore(std::int32_t clanId, std::int64_t delta) override;
  Result<ClanResult> InviteToClan(std::int32_t actorId, std::string_view targetName) override;
  Result<ClanResult> AcceptInvitation(std::int32_t accountId, std::int32_t clanId) override;
  Result<ClanResult> DeclineInvitation(std::int32_t accountId, std::int32_t clanId) override;
  Result<ClanResult> KickMember(std::int32_t actorId, std::int32_t targetId) override;
  Result<ClanResult> PromoteMember(std::int32_t actorId, std::int32_t targetId) override;
  Result<ClanResult> DemoteMember(std::int32_t actorId, std::int32_t targetId) override;
  Result<ClanResult> JoinClan(std::int32_t accountId, std::int32_t clanId, std::int32_t memberLimit) override;
  Result<ClanResult> LeaveClan(std::int32_t accountId) override;
  Result<std::optional<std::string>> GetSetting(std::string_view key) override;
  Result<void> SetSetting(std::string_view key, std::string_view value) override;
  Result<std::int64_t> RecordAttempt(std::string_view bucket, std::int64_t windowSeconds) override;
  Result<std::int64_t> AttemptCount(std::string_view bucket, std::int64_t windowSeconds) override;
  Result<void> ClearAttempts(std::string_view bucket) override;
  Result<void> ForgetOneAttempt(std::string_view bucket) override;
  Result<void> NoteSignInAddress(std::int32_t id, std::string_view address) override;
  Result<std::optional<std::int64_t>> LastSignInFrom(std::int32_t id, std::string_view address) override;
  Result<SchemaStatus> GetSchemaStatus() override;
  Result<std::string> IntegrityCheck() override;
  Status RunBatch(const std::function<void()>& body) override { return db->RunBatch(body); }
  bool GathersWrites() const override { return db->GathersWrites(); }
  int BatchLanes() const override { return db->BatchLanes(); }
  std::size_t BatchLimit() const override { return db->BatchLimit(); }
  std::int64_t Now() const override { return clock(); }

 private:
  // Runs work(conn, commit) in one write transaction. work sets commit to false to roll
  // back while still reporting its outcome (a refusal after a partial change).
  template <class T, class F>
  Result<T> Write(F&& work) {
    std::optional<T> out;
    RASK_TRY(db->RunWrite([&](sql::Connection& conn) -> Result<sql::Finish> {
      bool commit = true;
      RASK_TRY_ASSIGN(out, work(conn, commit));
      return commit ? sql::Finish::Commit : sql::Finish::RollBack;
    }));
    return std::move(*out);
  }

  // Runs work(conn) in one read transaction (one consistent snapshot).
  template <class T, class F>
  Result<T> Read(F&& work) {
    std::optional<T> out;
    RASK_TRY(db->RunRead([&](sql::Connection& conn) -> Status {
      RASK_TRY_ASSIGN(out, work(conn));
      return Ok();
    }));
    return std::move(*out);
  }

  // One write statement on its own, aimed at one record: NotFound when it changed no row.
  Result<WriteOutcome> WriteChanges(std::string_view sql, std::initializer_list<sql::Value> params) {
    RASK_TRY_ASSIGN(const auto done, db->WriteOne(sql, params));
    return done.Changed > 0 ? WriteOutcome::Applied : WriteOutcome::NotFound;
  }
  // The same for a record the caller is sure of: a missing one is a NotFound error.
  Status WriteExisting(std::string_view what, std::string_view sql,
                       std::initializer_list<sql::Value> params) {
    RASK_TRY_ASSIGN(const auto outcome, WriteChanges(sql, params));
    if (outcome == WriteOutcome::NotFound)
      return MakeError(ErrorCode::NotFound, "no such " + std::string(what));
    return Ok();
  }

  // Loads an account row and what hangs off it (invitations, metadata, ban flag);
  // where is a fixed condition on "a" with the key as $1.
  Result<std::optional<Account>> LoadAccount(std::string_view where, sql::Value key);
  // Inside a write: Taken when an account other than self (0 for a new one) has the
  // nick, with the nick's lock held until the transaction ends; an empty nick is never
  // taken.
  Result<NickOutcome> ClaimNick(sql::Connection& conn, std::string_view nick, std::int32_t self);
  // Appends a ledger line for a change that was just applied.
  Status Ledger(sql::Connection& conn, std::int32_t id, std::int64_t delta, std::int32_t balance,
                std::string_view cause, std::string_view reference);
  // The clan the account belongs to (-1 when in none) and its role there, with that
  // clan's lock held; nullopt when no such account.
  static Result<std::optional<std::pair<std::int32_t, ClanRole>>> LockedMembership(sql::Connection& conn,
                                                                                   std::int32_t accountId);
  // Changes the target's role by step (+1 or -1) under the rules of PromoteMember.
  Result<ClanResult> ChangeRole(std::int32_t actorId, std::int32_t targetId, int step);

  std::unique_ptr<sql::Database> db;
  std::function<std::int64_t()> clock;
  std::function<std::string(std::string_view)> nickKey;
  // Empty without a key function: nicks are then compared as they are.
  std::string NickKeyOf(std::string_view nick) const { return nickKey && !nick.empty() ? nickKey(nick) : ""; }
};

namespace store_detail {

// ASCII lower case: the case-blind keys of e-mail addresses and clan names are
// the same on both backends, whatever their collations.
std::string FoldCase(std::string_view text);
// Lower-case hex SHA-256: how reset keys and verification tokens are kept.
std::string Sha256Hex(std::string_view text);
// The lock key of one object of one kind for Connection::LockKey.
enum class LockKind : std::int64_t { Clan = 1, Email = 2, Nick = 3, Facebook = 4 };
std::int64_t LockKeyOf(LockKind kind, std::int64_t id);
std::int64_t LockKeyOf(LockKind kind, std::string_view text);
// Keeps limits of listings sane whatever the caller passes.
std::int64_t ClampLimit(int limit);

}  // namespace store_detail

}  // namespace rask::server
