#pragma once
// The one storage interface of the reference web server. Handlers hold a
// Store& and call it from any server thread at the same time: every operation
// is thread-safe, runs to completion (it may block on the database) and is
// atomic: it either happens whole or not at all.
//
// Outcomes the caller must tell apart (no such account, name taken, not enough
// coins, receipt already credited) are values inside an ok Result. An error
// Result means the store itself failed (I/O, lost connection, corrupt file);
// handlers answer those with a plain server error. The few writes that only
// ever come with an account the caller has just read (SetSavedIp,
// SetVerificationToken, StoreResetKey) return a Status, and a missing
// account there is a NotFound error: no caller has a case to take for it.
//
// Texts must be UTF-8 without NUL characters (PostgreSQL cannot keep others);
// any other text is refused with an Invalid error and nothing is stored.
//
// Secrets handed to the store (reset keys, e-mail verification tokens) are
// kept as SHA-256 hashes only; password hashes are opaque text made by the
// caller (Argon2id). Nothing here logs.
//
// Include as "server/store/Store.h"; link rask_server_store.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "protocol/Roles.h"

namespace rask::server {

// ---- Records ---------------------------------------------------------------

// What a write aimed at one record (an account, a clan, a ban, an open ticket) found.
enum class WriteOutcome {
  Applied,   // the record exists and holds the change
  NotFound,  // no such record; nothing changed
};

// Whether a write to an account by name also checks, in the same statement,
// that the account is not banned.
enum class BanGuard { None, SkipBanned };

using protocol::AccountStatus;
using protocol::ClanRole;

// Everything the server keeps about one account. ClanId is -1 when the
// account is in no clan.
struct Account {
  std::int32_t Id = 0;
  std::string Name;
  std::string Nick;
  std::string Email;         // empty when the player gave none
  std::string PasswordHash;  // opaque, from the caller's password hasher
  std::int32_t Kills = 0;
  std::int32_t Deaths = 0;
  std::int32_t Score = 0;
  std::int32_t Coins = 0;
  std::int32_t PlayTime = 0;                         // seconds
  AccountStatus Status = AccountStatus::NormalUser;  // the stored role
  bool IsBanned = false;                             // a ban entry exists for this name
  std::string SavedIp;
  std::vector<std::string> Friends;
  std::int32_t ClanId = -1;
  ClanRole ClanRank = ClanRole::Member;       // meaningful when ClanId >= 0
  std::vector<std::int32_t> ClanInvitations;  // ids of clans that invited the account, oldest first
  std::string Purchases;                      // the purchases list text
  std::string MetaData;                       // the value stored under the key "meta"; empty when none
  bool EmailVerified = false;
  std::int64_t CreatedAt = 0;  // Unix seconds
  // The Facebook user the account belongs to; empty for an account of a
  // password. A Facebook account is signed into by its user's token only.
  std::string FacebookId;
  // Made by the social sign-in before its tokens were checked: the first
  // Facebook user who signs in to it with its password claims it.
  bool FacebookClaimable = false;
};

struct NewAccount {
  std::string Name;
  std::string Nick;
  std::string Email;  // empty: no address (never conflicts)
  std::string PasswordHash;
  std::int32_t Kills = 0;
  std::int32_t Deaths = 0;
  std::int32_t Score = 0;
  std::int32_t Coins = 0;  // starting coins; written to the ledger as "start"
  std::string SavedIp;
  bool EmailVerified = true;
  std::string VerificationToken;  // when not empty, stored hashed for VerifyEmail
  bool AllowSharedEmail = false;  // false: refuse an e-mail another account uses (case-blind)
  std::string FacebookId;         // when not empty, the account belongs to this Facebook user
};

enum class CreateAccountOutcome { Created, NameTaken, NickTaken, EmailTaken, FacebookIdTaken };
struct CreateAccountResult {
  CreateAccountOutcome Outcome = CreateAccountOutcome::Created;
  std::int32_t Id = 0;  // the new account's id when Created
};

// One line of the ranking and of admin listings: never carries secrets.
struct PlayerSummary {
  std::int32_t Id = 0;
  std::string Name;
  std::string Nick;
  std::int32_t Kills = 0;
  std::int32_t Deaths = 0;
  std::int32_t Score = 0;
  std::int32_t PlayTime = 0;
  std::int32_t ClanId = -1;
};

enum class CoinOutcome {
  Applied,          // the balance changed (or was already at the asked total)
  NotFound,         // no such account
  Insufficient,     // the change would make the balance negative; nothing changed
  Overflow,         // the balance would leave the 32-bit range; nothing changed
  AlreadyCredited,  // CreditReceipt: this store transaction id was credited before
};
struct CoinResult {
  CoinOutcome Outcome = CoinOutcome::Applied;
  std::int32_t Coins = 0;  // the balance after the operation (unchanged on refusal; 0 when NotFound)
};

struct LedgerEntry {
  std::int64_t Id = 0;
  std::int32_t AccountId = 0;
  std::int64_t Delta = 0;
  std::int32_t Balance = 0;  // balance after this change
  std::string Cause;         // "start", "match", "set", "shop", "clan", "receipt", "admin", ...
  std::string Reference;     // e.g. the store transaction id or the bought item
  std::int64_t At = 0;
};

// A coin total that a client asked for and the server refused because it
// rose faster than the game allows.
struct CoinFlag {
  std::int64_t Id = 0;
  std::int32_t AccountId = 0;
  std::string Name;  // the account's, when listed
  std::int64_t CoinsBefore = 0;
  std::int64_t CoinsAsked = 0;
  std::string Address;  // where the request came from
  std::int64_t At = 0;
};

struct CoinPackReceipt {
  std::string TransactionId;  // unique per store purchase; credited at most once
  std::string ProductId;
  std::int32_t Coins = 0;  // from the server's catalogue, not from the client
  std::string Receipt;     // the receipt text as validated, kept for audit
};

enum class ShopOutcome { Bought, NotFound, LineChanged, Insufficient };

enum class ResetOutcome {
  PasswordSet,  // the key was the account's live one: the password is replaced
  KeyRefused,   // no such account, or a wrong, expired, used or stale key: nothing changed
};
struct ShopResult {
  ShopOutcome Outcome = ShopOutcome::Bought;
  std::int32_t Coins = 0;  // balance after the operation
};

struct Ban {
  std::string Name;  // the banned account name (primary key: one ban per name)
  std::string Reason;
  std::string Ip;
  std::string By;
  std::int64_t Date = 0;  // Unix seconds; set by the store when 0
};

// What one cheap look-up knows about a name's bans: the checks that run on
// every request need no more than this.
struct BanState {
  bool Listed = false;         // a ban row names it
  bool AccountExists = false;  // an account has the name
  bool AccountBanned = false;  // that account's role is Banned
  bool Banned() const { return Listed || AccountBanned; }
};

// Nicks are unique (exact match); an empty nick is nobody's and never taken.
enum class NickOutcome {
  Changed,   // the account now has the nick
  NotFound,  // no such account
  Taken,     // another account has the nick; nothing changed
};

// Who has a nick.
enum class NickHolder {
  None,    // no account
  One,     // exactly one account, AccountId
  Shared,  // several accounts, which shared it before nicks were unique: none is named by it
};
struct NickLookup {
  NickHolder Holder = NickHolder::None;
  std::int32_t AccountId = 0;  // when One
};

struct Ticket {
  std::int32_t Id = 0;
  std::int32_t AccountId = 0;  // the owner; 0 when filed under a nick no single account held
  std::string Name;            // the nick it was filed under
  std::string Title;
  std::string Content;
  std::string Answer;  // empty while unanswered
  std::string AnsweredBy;
  std::int64_t CreatedAt = 0;
  std::int64_t AnsweredAt = 0;
  bool Closed = false;
};

struct Clan {
  std::int32_t Id = 0;
  std::string Name;
  std::string Description;
  std::int32_t LeaderId = 0;
  std::int64_t Score = 0;
  std::int32_t Members = 0;
  std::int64_t CreatedAt = 0;
};

struct ClanMember {
  std::int32_t AccountId = 0;
  std::string Name;
  std::string Nick;
  ClanRole Role = ClanRole::Member;
  std::int32_t Score = 0;
};

enum class ClanOutcome {
  Done,
  NotFound,       // no such clan or account
  NameTaken,      // CreateClan: another clan has that name (case-blind)
  AlreadyInClan,  // the account is already a member of a clan
  NotMember,      // the target (or actor) is not in this clan
  NotAllowed,     // the actor's role does not permit the change
  Insufficient,   // CreateClan: not enough coins for the price
  NoInvitation,   // AcceptInvitation: the clan did not invite the account
  Full,           // JoinClan: the clan has as many members as it may
};
struct ClanResult {
  ClanOutcome Outcome = ClanOutcome::Done;
  std::int32_t ClanId = -1;  // CreateClan: the new clan's id
  std::int32_t Coins = 0;    // CreateClan: the balance after the debit
};

struct SchemaStatus {
  std::string Backend;        // "sqlite" or "postgresql"
  int Version = 0;            // schema version the database is at
  int LatestVersion = 0;      // version this build migrates to
  std::int64_t Accounts = 0;  // number of accounts
};

// Well-known setting keys.
inline constexpr std::string_view kSettingUserLimit = "user_limit";
inline constexpr std::string_view kSettingGameVersion = "game_version";

// ---- The interface ------------------------------------------------------------

class Store {
 public:
  virtual ~Store() = default;

  // Accounts.
  // Creates an account; NameTaken when the name exists (exact match, judged first so that
  // a repeated registration hears "name taken"), FacebookIdTaken when another account
  // belongs to the Facebook user, NickTaken when another account has the nick, EmailTaken
  // when another account has that e-mail (case-blind) and AllowSharedEmail is false or
  // that account belongs to a Facebook user (whose address is never shared). Invalid error
  // for an empty name.
  virtual Result<CreateAccountResult> CreateAccount(const NewAccount& account) = 0;
  // The account with exactly this name, or nullopt.
  virtual Result<std::optional<Account>> FindAccountByName(std::string_view name) = 0;
  // The account with this id, or nullopt.
  virtual Result<std::optional<Account>> FindAccountById(std::int32_t id) = 0;
  // The account of the Facebook user, or nullopt (also for an empty id).
  virtual Result<std::optional<Account>> FindAccountByFacebookId(std::string_view facebookId) = 0;
  // Gives a FacebookClaimable account to the Facebook user for good: Applied, or NotFound
  // (nothing changed) when there is no such account, it is not claimable (any more), or
  // another account already belongs to that user.
  virtual Result<WriteOutcome> ClaimForFacebook(std::int32_t id, std::string_view facebookId) = 0;
  // Takes back an account just created whose verification mail could not be
  // sent, with its starting ledger entry; NotFound once it was verified.
  virtual Result<WriteOutcome> DeleteUnverifiedAccount(std::int32_t id) = 0;
  // Replaces the password hash.
  virtual Result<WriteOutcome> SetPasswordHash(std::int32_t id, std::string_view passwordHash) = 0;
  // Sets the progress totals (not amounts). With SkipBanned, a banned account
  // (its role, or a ban listing its name) is left as it is and reported
  // NotFound: the check and the write are one statement.
  virtual Result<WriteOutcome> SetProgress(std::string_view name, std::int32_t kills, std::int32_t deaths,
                                           std::int32_t score, BanGuard guard = BanGuard::None) = 0;
  // Adds seconds (>= 0) to the play time; the new total, or nullopt when no such account
  // (or, with SkipBanned, a banned one). Invalid error for negative seconds or a total beyond 32 bits.
  virtual Result<std::optional<std::int32_t>> AddPlayTime(std::string_view name, std::int32_t seconds,
                                                          BanGuard guard = BanGuard::None) = 0;
  // Changes the nick of the named account; Taken when another account has it.
  virtual Result<NickOutcome> SetNick(std::string_view name, std::string_view nick) = 0;
  // Which account the nick names, if any.
  virtual Result<NickLookup> LookUpNick(std::string_view nick) = 0;
  // Stores a value under a key for the account (the key "meta" is the metadata JSON).
  virtual Result<WriteOutcome> SaveValue(std::int32_t id, std::string_view key, std::string_view value) = 0;
  // The value stored under the key, or nullopt when none (or no such account).
  virtual Result<std::optional<std::string>> LoadValue(std::int32_t id, std::string_view key) = 0;
  // Records the address on file; NotFound error when no such account.
  virtual Status SetSavedIp(std::int32_t id, std::string_view ip) = 0;
  // Sets the stored role.
  virtual Result<WriteOutcome> SetStatus(std::string_view name, AccountStatus status) = 0;
  // Replaces the friend list.
  virtual Result<WriteOutcome> SetFriends(std::int32_t id, const std::vector<std::string>& friends) = 0;
  // Replaces the pending e-mail verification token (stored hashed) and clears the
  // verified flag; NotFound error when no such account.
  virtual Status SetVerificationToken(std::int32_t id, std::string_view token) = 0;
  // Marks the account holding this token verified and forgets the token (single use):
  // the account's name, or nullopt when no account holds it.
  virtual Result<std::optional<std::string>> VerifyEmail(std::string_view token) = 0;

  // Ranking: the best `limit` players by score (ties: more kills, then lower id).
  virtual Result<std::vector<PlayerSummary>> TopPlayers(int limit) = 0;
  // 1-based place of the named player in that order, or nullopt when no such account.
  virtual Result<std::optional<std::int64_t>> PlayerRank(std::string_view name) = 0;

  // Coins. Every change is written to the ledger with its cause in the same transaction;
  // a balance never goes below 0 or beyond 32 bits.
  // Adds delta (negative to spend).
  virtual Result<CoinResult> ChangeCoins(std::int32_t id, std::int64_t delta, std::string_view cause,
                                         std::string_view reference = {}) = 0;
  // Sets the balance outright (>= 0; Invalid error otherwise); the ledger gets the difference.
  virtual Result<CoinResult> SetCoins(std::int32_t id, std::int32_t total, std::string_view cause) = 0;
  // Credits a validated coin pack once per TransactionId (AlreadyCredited afterwards) and
  // keeps the purchase record; ledger cause "receipt".
  virtual Result<CoinResult> CreditReceipt(std::int32_t id, const CoinPackReceipt& receipt) = 0;
  // The account's latest ledger entries, newest first.
  virtual Result<std::vector<LedgerEntry>> CoinLedger(std::int32_t id, int limit) = 0;
  // The coins that clients' own totals and changes ("set", "change") added to
  // the account since `since` (Unix seconds); purchases and staff changes aside.
  virtual Result<std::int64_t> ClientCoinGainsSince(std::int32_t id, std::int64_t since) = 0;
  virtual Status FlagCoins(const CoinFlag& flag) = 0;
  // Newest first.
  virtual Result<std::vector<CoinFlag>> ListCoinFlags(int limit) = 0;

  // Shop: takes price (>= 0) and replaces the purchases list with newLine, in one
  // transaction, only if the stored list equals expectedOldLine (else LineChanged) and the
  // coins suffice (else Insufficient). Ledger cause "shop", reference newLine's added item.
  virtual Result<ShopResult> BuyItem(std::int32_t id, std::string_view expectedOldLine,
                                     std::string_view newLine, std::int32_t price,
                                     std::string_view itemReference) = 0;

  // Bans. AddBan replaces an earlier ban of the same name; Date 0 means now.
  virtual Result<void> AddBan(const Ban& ban) = 0;
  // Removes the ban of the name; NotFound when there was none.
  virtual Result<WriteOutcome> RemoveBan(std::string_view name) = 0;
  // The ban of the name, or nullopt.
  virtual Result<std::optional<Ban>> FindBan(std::string_view name) = 0;
  // Whether the name is banned (a ban row or a banned account), in one statement.
  virtual Result<BanState> FindBanState(std::string_view name) = 0;
  // All bans, oldest first.
  virtual Result<std::vector<Ban>> ListBans() = 0;
  // The bans whose address equals ip exactly, oldest first.
  virtual Result<std::vector<Ban>> ListBansByAddress(std::string_view ip) = 0;

  // Support tickets belong to an account, whatever its nick is later.
  // Stores a new open ticket of the account, filed under its nick now; its id. NotFound
  // error when no such account.
  virtual Result<std::int32_t> SubmitTicket(std::int32_t accountId, std::string_view title,
                                            std::string_view content) = 0;
  // The account's oldest open ticket (answered or not), or nullopt.
  virtual Result<std::optional<Ticket>> OpenTicket(std::int32_t accountId) = 0;
  // Closes the account's own open ticket; NotFound when it is not theirs, not open or absent.
  virtual Result<WriteOutcome> CloseTicket(std::int32_t accountId, std::int32_t ticketId) = 0;
  // Staff answer (replaces an earlier answer); NotFound when no such open ticket.
  virtual Result<WriteOutcome> AnswerTicket(std::int32_t ticketId, std::string_view answer,
                                            std::string_view by) = 0;
  // Tickets, oldest first; openOnly leaves closed ones out.
  virtual Result<std::vector<Ticket>> ListTickets(bool openOnly) = 0;
  // One ticket by id, or nullopt.
  virtual Result<std::optional<Ticket>> FindTicket(std::int32_t ticketId) = 0;

  // Password reset keys. A new key for an account replaces (invalidates) any earlier one;
  // it is bound to the account and the e-mail it was sent to and expires after ttlSeconds.
  // NotFound error when no such account.
  virtual Status StoreResetKey(std::int32_t id, std::string_view email, std::string_view key,
                               std::int64_t ttlSeconds) = 0;
  // Sets the new password hash when key is the named account's live key and the account's
  // e-mail is still the one the key was sent to; the key is used up either way once it
  // matched. KeyRefused (nothing changed) on any mismatch, expiry or reuse.
  virtual Result<ResetOutcome> ResetPasswordWithKey(std::string_view name, std::string_view key,
                                                    std::string_view newPasswordHash) = 0;
  // True when ResetPasswordWithKey would take the key now; uses nothing up.
  // Lets a caller refuse a wrong key before it pays for hashing the new password.
  virtual Result<bool> IsLiveResetKey(std::string_view name, std::string_view key) = 0;

  // Clans. Mutations on one clan are serialised, so role checks hold under concurrency.
  // Creates a clan led by leaderId, taking price coins (ledger cause "clan").
  virtual Result<ClanResult> CreateClan(std::int32_t leaderId, std::string_view name,
                                        std::string_view description, std::int32_t price) = 0;
  virtual Result<std::optional<Clan>> FindClan(std::int32_t clanId) = 0;
  // Members, highest role first, then by name.
  virtual Result<std::vector<ClanMember>> ClanMembers(std::int32_t clanId) = 0;
  // Clans whose name contains text (case-blind, literal match), best score first.
  virtual Result<std::vector<Clan>> SearchClans(std::string_view text, int limit) = 0;
  // Best `limit` clans by score.
  virtual Result<std::vector<Clan>> TopClans(int limit) = 0;
  // Adds delta to the clan's score.
  virtual Result<WriteOutcome> AddClanScore(std::int32_t clanId, std::int64_t delta) = 0;
  // Actor (Officer or above) invites the named account; Done also when already invited.
  virtual Result<ClanResult> InviteToClan(std::int32_t actorId, std::string_view targetName) = 0;
  // Joins as Member and drops all of the account's invitations.
  virtual Result<ClanResult> AcceptInvitation(std::int32_t accountId, std::int32_t clanId) = 0;
  // Drops one invitation; NoInvitation when there was none.
  virtual Result<ClanResult> DeclineInvitation(std::int32_t accountId, std::int32_t clanId) = 0;
  // Removes a member: the actor must be Officer or above and outrank the target.
  virtual Result<ClanResult> KickMember(std::int32_t actorId, std::int32_t targetId) = 0;
  // Raises or lowers the target by one role: the actor must outrank both the target's
  // current and its new role (only the Leader makes Commanders); Leader is never given.
  virtual Result<ClanResult> PromoteMember(std::int32_t actorId, std::int32_t targetId) = 0;
  virtual Result<ClanResult> DemoteMember(std::int32_t actorId, std::int32_t targetId) = 0;
  // Joins an open clan as a Member while it has fewer than memberLimit members.
  virtual Result<ClanResult> JoinClan(std::int32_t accountId, std::int32_t clanId,
                                      std::int32_t memberLimit) = 0;
  // Leaves the clan; a leaving Leader hands over to the highest-ranked, longest member;
  // the last member leaving deletes the clan.
  virtual Result<ClanResult> LeaveClan(std::int32_t accountId) = 0;

  // Settings (user limit, game version, ...).
  virtual Result<std::optional<std::string>> GetSetting(std::string_view key) = 0;
  virtual Result<void> SetSetting(std::string_view key, std::string_view value) = 0;

  // Attempt counters for rate limits, shared by every node on the same database.
  // A bucket is the caller's key ("login:NAME", "ip:ADDR"). RecordAttempt counts one
  // attempt and returns the count inside the current window (a window starts at the first
  // attempt after the previous one ended and lasts windowSeconds).
  virtual Result<std::int64_t> RecordAttempt(std::string_view bucket, std::int64_t windowSeconds) = 0;
  // The count inside the current window without counting (0 when the window is over).
  virtual Result<std::int64_t> AttemptCount(std::string_view bucket, std::int64_t windowSeconds) = 0;
  // Forgets the bucket.
  virtual Result<void> ClearAttempts(std::string_view bucket) = 0;
  // Takes one attempt back (a guess counted before it was checked that proved
  // right); nothing when the bucket is empty or its window is over.
  virtual Result<void> ForgetOneAttempt(std::string_view bucket) = 0;

  // Notes a successful sign-in to the account from the address (now).
  virtual Result<void> NoteSignInAddress(std::int32_t id, std::string_view address) = 0;
  // When the account was last signed in to from the address; none if never.
  virtual Result<std::optional<std::int64_t>> LastSignInFrom(std::int32_t id, std::string_view address) = 0;

  // Schema version and size, for the database-creator script and operators.
  virtual Result<SchemaStatus> GetSchemaStatus() = 0;
  // "ok", or the problems found (SQLite's integrity check; PostgreSQL answers "ok"
  // after checking that the schema is reachable).
  virtual Result<std::string> IntegrityCheck() = 0;

  // Added for handlers:

  // Runs body on this thread with the writes it makes gathered into one
  // transaction where the backend gains by it (one commit for many
  // requests), and returns once they are committed. Inside body each write
  // reports its outcome at once but is durable only when RunBatch returns
  // Ok; on an error none of body's writes may be relied on. Batches of
  // several threads run side by side where the backend allows it (see
  // BatchLanes).
  virtual Status RunBatch(const std::function<void()>& body) = 0;
  // True when RunBatch gathers writes into one commit, so that funnelling
  // writes through one thread pays.
  virtual bool GathersWrites() const = 0;
  // How many threads running batches side by side suit the backend, when
  // not told: one on SQLite, which has one writer; several on PostgreSQL,
  // where each batch has a connection of its own and spends most of its
  // time waiting for the database's answers.
  virtual int BatchLanes() const = 0;
  // The most writes one batch should hold (0: no limit). PostgreSQL keeps
  // the first 64 savepoints of a transaction where every other session's
  // snapshot finds them; past that, every snapshot of every session has to
  // look them up on disk, and the whole database slows down.
  virtual std::size_t BatchLimit() const = 0;
  // The store's clock (Unix seconds), which dates everything it keeps.
  virtual std::int64_t Now() const = 0;
};

struct StoreOptions {
  // Unix seconds; tests replace it to move time.
  std::function<std::int64_t()> Clock;
  // PostgreSQL: connections in the pool (8-16 suits a server with 8-16 threads).
  int PoolSize = 12;
  // PostgreSQL: batches that may run side by side (the server's write
  // lanes), each with a connection of its own beside the pool; 0 for the
  // backend's choice. SQLite has one writer and ignores it.
  int BatchLanes = 0;
  // What makes two nicks one: a nick is taken when another account's nick
  // has the same key (look-alikes). Empty: the nick itself. Stored keys made
  // before one was given are filled in when the store opens with one.
  std::function<std::string(std::string_view)> NickKey;
};

// Opens (creating or migrating as needed) the store named by url:
//   "sqlite:PATH" or "sqlite://PATH" (optionally with "?sync=full" for an fsync on every
//   commit; the default survives any crash of the process, see SqliteDatabase.h; and
//   "busy=MS", how long a write waits for a lock another process holds, 10000 by
//   default; options joined by "&")
//   "postgresql://..." or "postgres://..." (a libpq connection URI)
// Invalid error for any other form; the backend's error text when it cannot open.
Result<std::unique_ptr<Store>> MakeStore(std::string_view url, StoreOptions options = {});

}  // namespace rask::server
