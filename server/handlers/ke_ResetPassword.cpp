// Password recovery. The server makes the reset key (the key a client puts
// into step 1 is ignored: a key chosen by the requester proves nothing),
// e-mails it, and the store keeps only its hash, bound to the account and
// the address it went to, for a limited time and a single use. Step 1
// answers "success" whatever the name and address are, so it cannot be used
// to find out which accounts exist or which address an account has.

#include <cstdio>

#include "platform/crypto/Crypto.h"
#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "protocol/RequestHash.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/SignInLimiter.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/mail/Mailer.h"
#include "server/store/Store.h"

namespace rask::server {

namespace pf = protocol::field;
namespace tok = protocol::token;

namespace {

// 12 characters of the key alphabet carry about 70 bits (the alphabet has
// 59 distinct characters, three of them twice as likely).
constexpr std::size_t ResetKeyCharacters = 12;
Result<std::string> NewResetKey() {
  std::string key(protocol::ResetKeyPrefix);
  const auto& alphabet = protocol::KeyAlphabet;
  // 248 = 4 * 62: bytes at or above it are dropped so every index is equally likely.
  constexpr unsigned Cutoff = 248;
  while (key.size() < protocol::ResetKeyPrefix.size() + ResetKeyCharacters) {
    RASK_TRY_ASSIGN(const auto random, crypto::RandomBytes(32));
    for (const std::uint8_t byte : random) {
      if (byte < Cutoff && key.size() < protocol::ResetKeyPrefix.size() + ResetKeyCharacters) {
        key += alphabet[byte % alphabet.size()];
      }
    }
  }
  return key;
}

bool SameAddress(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

ScriptReply RequestKey(const HandlerServices& s, const ScriptRequest& request, const FieldReader& fields) {
  auto email = fields.Text(pf::Email, limit::Email);
  if (!email) return reply::BadRequest(email.ErrorText());
  if (!RequestHashMatches(request, protocol::subject::ResetKeyRequest(email.Value()), s.settings.SecretKey)) {
    return reply::BadHash();
  }
  auto name = fields.Text(pf::Name, limit::Name);
  if (!name) return reply::BadRequest(name.ErrorText());
  const ScriptReply same = reply::Token(tok::Success);

  auto perAddress =
      s.limiter.CountWithin("reset-ip:" + request.PeerAddress, 4 * s.settings.ResetRequestsPerHour);
  if (!perAddress) return ReplyForStoreError(perAddress.Err());
  if (perAddress.Value() == Admission::Limited) {
    ScriptReply limited = same;
    limited.Result = "rate_limited";  // the caller still sees "success"
    return limited;
  }

  auto account = s.store.FindAccountByName(name.Value());
  if (!account) return ReplyForStoreError(account.Err());
  if (!account.Value() || account.Value()->Email.empty() ||
      !SameAddress(account.Value()->Email, email.Value())) {
    return same;
  }
  // Counted per recipient, and only when a key would go out: requests with a
  // wrong address cannot use up the owner's allowance.
  auto mayMail = MayMail(s, account.Value()->Email);
  if (!mayMail.IsOk()) return ReplyForStoreError(mayMail.Err());
  if (!mayMail.Value()) {
    ScriptReply limited = same;
    limited.Result = "mail_limited";
    return limited;
  }
  auto key = NewResetKey();
  if (!key) return reply::StoreError(key.ErrorText());
  auto stored = s.store.StoreResetKey(account.Value()->Id, account.Value()->Email, key.Value(),
                                      s.settings.ResetKeyLifetimeSeconds);
  if (!stored) return ReplyForStoreError(stored.Err());
  MailMessage mail;
  mail.To = account.Value()->Email;
  mail.Subject = "Your R.A.S.K password reset key";
  mail.Body =
      "Hello " + account.Value()->Name + ",\n\nyour password reset key is:\n\n    " + key.Value() +
      "\n\nType it into the game within " + std::to_string(s.settings.ResetKeyLifetimeSeconds / 60) +
      " minutes to choose a new password. It works once; asking for a new key makes this one invalid.\n"
      "If you did not ask for it, ignore this message: your password stays as it is.\n";
  if (auto sent = s.mailer.Send(mail); !sent) {
    std::fprintf(stderr, "rask serve: reset key mail not sent: %s\n", sent.ErrorText().c_str());
  }
  return same;
}

ScriptReply ResetWithKey(const HandlerServices& s, const ScriptRequest& request, const FieldReader& fields) {
  auto name = fields.Text(pf::Name, limit::Name);
  if (!name) return reply::BadRequest(name.ErrorText());
  if (!RequestHashMatches(request, protocol::subject::PasswordReset(name.Value()), s.settings.SecretKey)) {
    return reply::BadHash();
  }
  auto password = fields.Text(pf::Password, limit::Password);
  auto key = fields.Text(pf::Key, limit::ResetKey);
  if (!password || !key) return reply::BadRequest(!password ? password.ErrorText() : key.ErrorText());
  if (password.Value().empty())
    return reply::Refused("The new password must not be empty.", "invalid_password");

  const ScriptReply wrongKey =
      reply::Refused("The reset key is wrong or has expired, please request a new one.", "bad_key");
  auto account = s.store.FindAccountByName(name.Value());
  if (!account) return ReplyForStoreError(account.Err());
  const std::optional<std::int32_t> id =
      account.Value() ? std::optional<std::int32_t>(account.Value()->Id) : std::nullopt;
  auto guess = s.limiter.Begin(GuessKind::ResetKey, name.Value(), id, request.PeerAddress);
  if (!guess) return ReplyForStoreError(guess.Err());
  if (guess.Value().Outcome == Admission::Limited) {
    return reply::Refused("Too many reset attempts, please try again in an hour.", "rate_limited");
  }
  // The key first: a wrong key, or a name without an account, must not cost
  // a password hash.
  auto live = s.store.IsLiveResetKey(name.Value(), key.Value());
  if (!live.IsOk()) return ReplyForStoreError(live.Err());
  if (!id || !live.Value()) return wrongKey;
  auto hash = s.hasher.Hash(password.Value());
  if (!hash) return reply::StoreError(hash.ErrorText());
  auto reset = s.store.ResetPasswordWithKey(name.Value(), key.Value(), hash.Value());
  if (!reset) return ReplyForStoreError(reset.Err());
  if (reset.Value() == ResetOutcome::KeyRefused) return wrongKey;
  if (auto done = s.limiter.Succeeded(guess.Value(), GuessKind::ResetKey, *id, request.PeerAddress); !done) {
    return ReplyForStoreError(done.Err());
  }
  return reply::Token(tok::Success);
}

}  // namespace

ScriptReply ke_ResetPassword::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto step = fields.Int(pf::Step);
  if (!step) return reply::BadRequest(step.ErrorText());
  ScriptReply result;
  switch (static_cast<protocol::ResetStep>(step.Value())) {
    case protocol::ResetStep::RequestKey:
      result = RequestKey(services, request, fields);
      break;
    case protocol::ResetStep::Reset:
      result = ResetWithKey(services, request, fields);
      break;
    default:
      result = reply::BadRequest("unknown \"step\" " + std::to_string(step.Value()));
      break;
  }
  result.Kind = "step=" + std::to_string(step.Value());
  return result;
}

}  // namespace rask::server
