// Sign-in. Every path that checks a password spends one Argon2id
// verification, also for names that do not exist, so the reply time does not
// tell an attacker which names are taken. Each attempt is counted before the
// check (see SignInLimiter: an address that signed in to the account before
// is held only to its own count); once a count is used up, sign-ins are
// refused without a password check until the window passes.
//
// A Facebook account is signed into by its user's access token alone (the
// social sign-in sends it after the other fields), whatever name and
// password come with it; its password, which every account of the social
// sign-in once shared, opens nothing.

#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/SignInLimiter.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/store/Store.h"

namespace rask::server {

namespace pf = protocol::field;
using protocol::LoginErrorCode;

namespace {

// The account a sign-in proved, or the reply that refuses it.
struct Proof {
  std::optional<Account> account;
  ScriptReply refusal;
};

Proof Refuse(ScriptReply reply) { return {std::nullopt, std::move(reply)}; }

// A failed check was counted before it was made.
Proof Failed(LoginErrorCode code) { return Refuse(reply::Code(static_cast<std::int32_t>(code))); }

Proof PasswordSignIn(const HandlerServices& services, std::optional<Account> found,
                     const std::string& password) {
  const bool matches = found ? services.hasher.Verify(found->PasswordHash, password)
                             : services.hasher.VerifyUnknownUser(password);
  if (!matches || (found && !found->FacebookId.empty())) {
    return Failed(found ? LoginErrorCode::PasswordIncorrect : LoginErrorCode::UserNotExist);
  }
  return {std::move(found), {}};
}

Proof SocialSignIn(const HandlerServices& services, const SocialTokenCheck& token, const std::string& name,
                   const std::string& password) {
  if (token.Outcome == SocialToken::Unavailable) return Refuse(SocialSignInUnavailable());
  if (token.Outcome != SocialToken::Genuine) {
    return Failed(LoginErrorCode::PasswordIncorrect);
  }
  auto owned = services.store.FindAccountByFacebookId(token.FacebookId);
  if (!owned) return Refuse(ReplyForStoreError(owned.Err()));
  if (owned.Value()) return {std::move(owned).Value(), {}};

  // No account of this user yet: one that the social sign-in made before
  // tokens were checked is theirs when its password opens it.
  auto found = services.store.FindAccountByName(name);
  if (!found) return Refuse(ReplyForStoreError(found.Err()));
  if (!found.Value()) return Failed(LoginErrorCode::UserNotExist);
  Account account = *found.Value();
  if (!account.FacebookClaimable || !services.hasher.Verify(account.PasswordHash, password)) {
    return Failed(LoginErrorCode::PasswordIncorrect);
  }
  auto claimed = services.store.ClaimForFacebook(account.Id, token.FacebookId);
  if (!claimed) return Refuse(ReplyForStoreError(claimed.Err()));
  if (claimed.Value() != WriteOutcome::Applied) {
    return Failed(LoginErrorCode::PasswordIncorrect);
  }
  account.FacebookId = token.FacebookId;
  account.FacebookClaimable = false;
  return {std::move(account), {}};
}

}  // namespace

ScriptReply ke_Login::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto name = fields.Text(pf::Name, limit::Name);
  auto password = fields.Text(pf::Password, limit::Password);
  if (!name || !password) {
    return reply::BadRequest(!name ? name.ErrorText() : password.ErrorText());
  }

  auto found = services.store.FindAccountByName(name.Value());
  if (!found) return ReplyForStoreError(found.Err());
  const std::optional<std::int32_t> id =
      found.Value() ? std::optional<std::int32_t>(found.Value()->Id) : std::nullopt;
  auto guess = services.limiter.Begin(GuessKind::Password, name.Value(), id, request.PeerAddress);
  if (!guess) return ReplyForStoreError(guess.Err());
  if (guess.Value().Outcome == Admission::Limited) {
    return reply::Refused("Too many failed sign-ins, please try again in an hour.", "rate_limited");
  }

  const SocialTokenCheck token = CheckSocialToken(request, services.socialTokens);
  Proof proof = token.Outcome == SocialToken::Absent
                    ? PasswordSignIn(services, std::move(found).Value(), password.Value())
                    : SocialSignIn(services, token, name.Value(), password.Value());
  if (!proof.account) {
    return std::move(proof.refusal);
  }
  Account account = std::move(*proof.account);
  if (auto noted =
          services.limiter.Succeeded(guess.Value(), GuessKind::Password, account.Id, request.PeerAddress);
      !noted) {
    return ReplyForStoreError(noted.Err());
  }
  if (!account.EmailVerified) {
    return reply::Code(static_cast<std::int32_t>(LoginErrorCode::NotActive));
  }
  if (account.IsBanned || account.Status == AccountStatus::Banned) {
    return BannedReply(services, account);
  }
  if (account.SavedIp != request.PeerAddress) {
    if (auto saved = services.store.SetSavedIp(account.Id, request.PeerAddress); !saved) {
      return ReplyForStoreError(saved.Err());
    }
    account.SavedIp = request.PeerAddress;
  }
  auto record = FormatAccountRecord(account);
  if (!record) {
    return reply::StoreError(record.ErrorText());
  }
  return reply::Ok(std::move(record).Value(), std::string(protocol::token::Success));
}

}  // namespace rask::server
