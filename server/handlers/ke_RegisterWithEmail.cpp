// Registration. The client's form also carries starting progress, coins, its
// own address and the e-mail rules; the server decides those itself: a new
// account starts at zero progress with the configured starting coins, its
// address is the one the server sees, and the e-mail rules are the server's
// (the client's wishes count only where the server's policy leaves room).
//
// The social sign-in registers with the player's Facebook access token after
// the other fields: its account belongs to the Facebook user the token names
// and gets a password nobody knows, so only that user's token opens it. An
// address that such an account has is nobody else's.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/crypto/Crypto.h"
#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "protocol/RequestHash.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/SignInLimiter.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/NickText.h"
#include "server/handlers/Scripts.h"
#include "server/mail/Mailer.h"
#include "server/store/Store.h"

namespace rask::server {

namespace pf = protocol::field;
using protocol::LoginErrorCode;

namespace {

// A Facebook player's nick is the name Facebook gives, which others share
// often; since nicks are unique, such a player gets the first free "Name 2",
// "Name 3", ... (cut at a character boundary to fit) instead of a refusal
// that would leave them no way in. None when all of them are taken.
Result<std::optional<std::string>> FreeNickFor(Store& store, const std::string& nick) {
  for (int n = 1; n < 100; ++n) {
    std::string candidate = nick;
    if (n > 1) {
      const std::string suffix = " " + std::to_string(n);
      std::size_t keep = std::min(candidate.size(), limit::Nick - suffix.size());
      while (keep > 0 && (static_cast<unsigned char>(candidate[keep]) & 0xC0U) == 0x80U) --keep;
      candidate = candidate.substr(0, keep) + suffix;
    }
    RASK_TRY_ASSIGN(const NickLookup holder, store.LookUpNick(candidate));
    if (holder.Holder == NickHolder::None) return std::optional<std::string>(candidate);
  }
  return std::optional<std::string>();
}

ScriptReply CodeReply(LoginErrorCode code) { return reply::Code(static_cast<std::int32_t>(code)); }

bool VerificationRequired(const HandlerSettings& settings, std::int32_t clientValue) {
  switch (settings.EmailVerification) {
    case HandlerSettings::Verification::Always:
      return true;
    case HandlerSettings::Verification::Never:
      return false;
    case HandlerSettings::Verification::AsClientAsks:
      break;
  }
  return clientValue == 0;  // the client sends 0 when verification is required
}

MailMessage VerificationMail(const HandlerSettings& settings, const std::string& to, const std::string& name,
                             const std::string& token) {
  const std::string link = settings.PublicBaseUrl + settings.VerifyPath() + "?token=" + token;
  MailMessage mail;
  mail.To = to;
  mail.Subject = "Confirm your R.A.S.K account";
  mail.Body = "Hello " + name + ",\n\nplease confirm your e-mail address by opening this link:\n\n" + link +
              "\n\nIf you did not create this account, ignore this message.\n";
  return mail;
}

ScriptReply SendVerification(const HandlerServices& services, const NewAccount& account, std::int32_t id) {
  const auto takeBack = [&](ScriptReply refusal) {
    if (auto gone = services.store.DeleteUnverifiedAccount(id); !gone) return ReplyForStoreError(gone.Err());
    return refusal;
  };
  auto mayMail = MayMail(services, account.Email);
  if (!mayMail.IsOk()) return takeBack(ReplyForStoreError(mayMail.Err()));
  if (!mayMail.Value()) {
    return takeBack(reply::Refused("Too many mails to this address in the last hour, please try again later.",
                                   "mail_limited"));
  }
  if (auto sent = services.mailer.Send(
          VerificationMail(services.settings, account.Email, account.Name, account.VerificationToken));
      !sent) {
    std::fprintf(stderr, "rask serve: verification mail not sent: %s\n", sent.ErrorText().c_str());
    return takeBack(CodeReply(LoginErrorCode::EmailNotSend));
  }
  return reply::Token(protocol::token::Success);
}

}  // namespace

ScriptReply ke_RegisterWithEmail::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto name = fields.Text(pf::Name, limit::Name);
  auto password = fields.Text(pf::Password, limit::Password);
  if (!name || !password) {
    return reply::BadRequest(!name ? name.ErrorText() : password.ErrorText());
  }
  if (!RequestHashMatches(request, protocol::subject::Registration(name.Value(), password.Value()),
                          services.settings.SecretKey)) {
    return reply::BadHash();
  }
  auto nick = fields.TextOr(pf::Nick, limit::Nick, name.Value());
  auto email = fields.TextOr(pf::Email, limit::Email, protocol::NoEmail);
  auto multiEmail = fields.IntOr(pf::MultiEmail, 0);
  auto verification = fields.IntOr(pf::EmailVerification, 1);
  if (!nick || !email || !multiEmail || !verification) {
    return reply::BadRequest(!nick         ? nick.ErrorText()
                             : !email      ? email.ErrorText()
                             : !multiEmail ? multiEmail.ErrorText()
                                           : verification.ErrorText());
  }
  if (auto checked = CheckName(name.Value(), "the user name", limit::Name); !checked) {
    return reply::Refused("Invalid user name: " + checked.ErrorText() + ".", "invalid_name");
  }
  if (auto checked = CheckShownText(nick.Value(), "the nick name", limit::Nick); !checked) {
    return reply::Refused("Invalid nick name: " + checked.ErrorText() + ".", "invalid_nick");
  }
  if (auto checked = CheckNickCharacters(nick.Value(), "the nick name"); !checked) {
    return reply::Refused("Invalid nick name: " + checked.ErrorText() + ".", "invalid_nick");
  }
  if (password.Value().empty()) {
    return reply::Refused("The password must not be empty.", "invalid_password");
  }

  const bool hasEmail = !email.Value().empty() && email.Value() != protocol::NoEmail;
  if (hasEmail && !IsPlausibleEmail(email.Value())) {
    return CodeReply(LoginErrorCode::InvalidEmail);
  }
  const bool verify = VerificationRequired(services.settings, verification.Value());
  if (verify && !hasEmail) {
    return CodeReply(LoginErrorCode::InvalidEmail);  // nothing to send the link to
  }

  const SocialTokenCheck token = CheckSocialToken(request, services.socialTokens);
  const bool social = token.Outcome != SocialToken::Absent;
  if (token.Outcome == SocialToken::Unavailable) {
    return SocialSignInUnavailable();
  }
  if (token.Outcome == SocialToken::NotGenuine) {
    return reply::Refused("The Facebook sign-in could not be confirmed, please try again.",
                          "bad_social_token");
  }
  if (social) {
    auto owned = services.store.FindAccountByFacebookId(token.FacebookId);
    if (!owned) {
      return ReplyForStoreError(owned.Err());
    }
    if (owned.Value()) {
      return CodeReply(LoginErrorCode::UserAlreadyRegister);  // the client signs in with the token
    }
  }

  auto existing = services.store.FindAccountByName(name.Value());
  if (!existing) {
    return ReplyForStoreError(existing.Err());
  }
  if (existing.Value()) {
    // Another Facebook user's address, or a password's account under it: the
    // sign-in that code 3 leads to could never open it.
    if (social && !existing.Value()->FacebookClaimable) {
      return CodeReply(LoginErrorCode::EmailExist);
    }
    return CodeReply(LoginErrorCode::UserAlreadyRegister);
  }
  // Judged before the mail goes out; the store judges it again as it creates the account.
  std::string accountNick = nick.Value();
  if (social) {
    auto freeNick = FreeNickFor(services.store, accountNick);
    if (!freeNick) {
      return ReplyForStoreError(freeNick.Err());
    }
    if (!freeNick.Value()) {
      return CodeReply(LoginErrorCode::UserAlreadyRegister);
    }
    accountNick = *freeNick.Value();
  } else {
    auto nickHolder = services.store.LookUpNick(accountNick);
    if (!nickHolder) {
      return ReplyForStoreError(nickHolder.Err());
    }
    if (nickHolder.Value().Holder != NickHolder::None) {
      return CodeReply(LoginErrorCode::UserAlreadyRegister);
    }
  }

  // Counted only for an account about to be made: a returning player whose
  // registration is answered "name taken" (and who then signs in) is not.
  auto fresh = services.limiter.CountWithin("register-ip:" + request.PeerAddress,
                                            services.settings.RegistrationsPerAddressPerHour);
  if (!fresh) return ReplyForStoreError(fresh.Err());
  if (fresh.Value() == Admission::Limited) {
    return reply::Refused("Too many new accounts from your address, please try again in an hour.",
                          "rate_limited");
  }

  std::string secretPassword = password.Value();
  if (social) {
    // The form's password is the one every social account used to share.
    auto random = crypto::RandomBytes(32);
    if (!random) {
      return reply::StoreError(random.ErrorText());
    }
    secretPassword = crypto::ToHex(random.Value());
  }
  auto passwordHash = services.hasher.Hash(secretPassword);
  if (!passwordHash) {
    return reply::StoreError(passwordHash.ErrorText());
  }
  NewAccount account;
  account.Name = name.Value();
  account.Nick = accountNick;
  account.Email = hasEmail ? email.Value() : std::string();
  account.PasswordHash = std::move(passwordHash).Value();
  account.Coins = services.settings.StartingCoins;
  account.SavedIp = request.PeerAddress;
  account.AllowSharedEmail = services.settings.AllowSharedEmail && multiEmail.Value() == 1;
  account.EmailVerified = !verify;
  account.FacebookId = token.FacebookId;
  if (verify) {
    auto random = crypto::RandomBytes(32);
    if (!random) {
      return reply::StoreError(random.ErrorText());
    }
    account.VerificationToken = crypto::ToHex(random.Value());
  }

  auto created = services.store.CreateAccount(account);
  if (!created) {
    return ReplyForStoreError(created.Err());
  }
  switch (created.Value().Outcome) {
    case CreateAccountOutcome::Created:
      break;
    case CreateAccountOutcome::NameTaken:
    case CreateAccountOutcome::NickTaken:
    case CreateAccountOutcome::FacebookIdTaken:
      return CodeReply(LoginErrorCode::UserAlreadyRegister);
    case CreateAccountOutcome::EmailTaken:
      return CodeReply(LoginErrorCode::EmailExist);
  }
  if (verify) {
    // Mailed only for the account just made, so registrations under taken
    // addresses cannot flood someone's inbox; when the mail may not or cannot
    // go, the account is taken back, so the player can register again.
    return SendVerification(services, account, created.Value().Id);
  }
  return reply::Token(protocol::token::Success);
}

ScriptReply EmailVerificationLink::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto token = fields.Text("token", 128);
  if (!token || token.Value().empty()) {
    return reply::BadRequest("the link has no token");
  }
  auto verified = services.store.VerifyEmail(token.Value());
  if (!verified) {
    return ReplyForStoreError(verified.Err());
  }
  if (!verified.Value()) {
    ScriptReply r = reply::Refused("This link is unknown or was already used.\n", "unknown_token");
    r.Status = 404;
    return r;
  }
  return reply::Ok("Your e-mail address is confirmed. You can sign in to the game now.\n", "verified");
}

}  // namespace rask::server
