/*
 * Turns form fields and store results into the answers that handlers act on. The ban checks return
 * an optional reply: an empty one means go on, a filled one is to be sent as it is. Functions
 * returning a Result leave it to the caller to turn an error into a reply, for which
 * ReplyForStoreError serves. Nothing is kept here between calls; bans, settings and counts sit
 * behind the references in HandlerServices.
 */
#include "server/handlers/HandlerSupport.h"

#include <cstdio>

#include "protocol/Fields.h"
#include "protocol/Form.h"
#include "protocol/PurchasesList.h"
#include "protocol/RequestHash.h"
#include "protocol/UserRecord.h"
#include "server/auth/SignInLimiter.h"
#include "server/auth/SocialTokenVerifier.h"
#include "server/handlers/FieldReader.h"
#include "server/store/Store.h"

namespace rask::server {

bool RequestHashMatches(const ScriptRequest& request, std::string_view subject, std::string_view secret) {
  const auto received = protocol::Form::FieldValue(request.Form, protocol::field::Hash);
  if (!received || received->size() > limit::Hash) {
    return false;
  }
  return protocol::VerifyRequestHash(subject, secret, *received);
}

SocialTokenCheck CheckSocialToken(const ScriptRequest& request, const SocialTokenVerifier& verifier) {
  const auto token = protocol::Form::FieldValue(request.Form, protocol::field::SocialToken);
  // Relies on Absent being the default Outcome. A token that is present but oversized gives
  // NotGenuine instead, so it is not mistaken for a password sign-in.
  if (!token) return {};
  if (token->size() > limit::SocialToken) return {SocialToken::NotGenuine, {}};
  auto verified = verifier.Verify(*token);
  if (verified) return {SocialToken::Genuine, std::move(verified).Value()};
  // Only Unsupported is told apart; every other verifier error ends as NotGenuine below.
  if (verified.Err().Code == ErrorCode::Unsupported) {
    // The operator's to fix: the player only sees that Facebook is unavailable.
    std::fprintf(stderr, "rask serve: %s\n", verified.ErrorText().c_str());
    return {SocialToken::Unavailable, {}};
  }
  return {SocialToken::NotGenuine, {}};
}

ScriptReply SocialSignInUnavailable() {
  return reply::Refused("Facebook sign-in is not available on this server.", "social_unavailable");
}

Result<std::string> FormatAccountRecord(const Account& account) {
  protocol::UserRecord record;
  record.LoginName = account.Name;
  record.NickName = account.Nick;
  record.Kills = account.Kills;
  record.Deaths = account.Deaths;
  record.Score = account.Score;
  record.PlayTime = account.PlayTime;
  // The ban flag wins over the stored status. Otherwise the status is carried over by its number,
  // so both AccountStatus enums must number their states alike.
  record.Status = account.IsBanned ? protocol::AccountStatus::Banned
                                   : static_cast<protocol::AccountStatus>(static_cast<int>(account.Status));
  record.ID = account.Id;
  record.Friends = account.Friends;
  record.Coins = account.Coins;
  record.SavedIP = account.SavedIp;
  record.ClanID = account.ClanId;
  record.ClanInvitations = account.ClanInvitations;
  // The stored text is parsed rather than passed through. If that fails the whole record fails, so
  // no account is sent with its purchases silently left out.
  auto purchases = protocol::DecompilePurchases(account.Purchases);
  if (!purchases) {
    // Lists are checked before they are stored, so this is a damaged row.
    return MakeError(ErrorCode::Corrupt,
                     "the stored purchases list of account " + std::to_string(account.Id) + " is malformed");
  }
  record.Purchases = std::move(purchases).Value();
  record.MetaDataJson = account.MetaData;
  return protocol::FormatUserRecord(record);
}

Result<std::string> CurrentGameVersion(const HandlerServices& services) {
  // The default stands in only for a setting that is not stored; a failed read returns the store's
  // error.
  RASK_TRY_ASSIGN(auto stored, services.store.GetSetting(kSettingGameVersion));
  return std::move(stored).value_or(services.settings.DefaultGameVersion);
}

ScriptReply BannedReply(const HandlerServices& services, const Account& account) {
  auto ban = services.store.FindBan(account.Name);
  if (!ban) return ReplyForStoreError(ban.Err());
  // An account can be marked as banned without a ban entry, or with an empty reason; both give "no
  // reason given".
  const std::string reason =
      ban.Value() && !ban.Value()->Reason.empty() ? ban.Value()->Reason : "no reason given";
  return reply::Refused("This account is banned: " + reason + ".", "banned");
}

namespace {

std::optional<ScriptReply> RefuseBanned(const HandlerServices& services,
                                        const Result<std::optional<Account>>& account) {
  // The order matters: the Result is tested before Value(), and the optional before it is
  // dereferenced. A failed lookup yields a reply, so a write does not go ahead when the ban state
  // is unknown.
  if (!account) return ReplyForStoreError(account.Err());
  if (!account.Value()) return std::nullopt;
  const Account& found = *account.Value();
  // Either mark is enough for a refusal: the flag or the status.
  if (!found.IsBanned && found.Status != AccountStatus::Banned) return std::nullopt;
  return BannedReply(services, found);
}

}  // namespace

std::optional<ScriptReply> RefuseBannedWriter(const HandlerServices& services, std::string_view name) {
  return RefuseBanned(services, services.store.FindAccountByName(name));
}

std::optional<ScriptReply> RefuseBannedWriter(const HandlerServices& services, std::int32_t id) {
  return RefuseBanned(services, services.store.FindAccountById(id));
}

Result<bool> MayMail(const HandlerServices& services, std::string_view address) {
  std::string bucket = "mail:";
  // Lowers ASCII letters only, independent of the locale, so "Ab" and "aB" both count under
  // "mail:ab". Other bytes stay as they are.
  for (const char c : address) bucket += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  // Asking also counts, so call this once for each mail about to be sent, not as a mere query.
  RASK_TRY_ASSIGN(const Admission counted,
                  services.limiter.CountWithin(bucket, services.settings.MailsPerRecipientPerHour));
  return counted == Admission::Allowed;
}

ScriptReply ReplyForStoreError(const Error& error) {
  // An Invalid error's text goes back to the client, so it must be fit to show; other texts go
  // through StoreError, which keeps them out of the reply.
  if (error.Code == ErrorCode::Invalid) {
    return reply::BadRequest(error.Text);
  }
  return reply::StoreError(error.Text);
}

}  // namespace rask::server
