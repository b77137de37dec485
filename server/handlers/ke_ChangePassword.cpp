// Password change with the current password. Every check counts against the
// same limits as sign-ins, so this script is no side door for guessing, nor
// for making the server hash for nothing.

#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "protocol/RequestHash.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/SignInLimiter.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/store/Store.h"

namespace rask::server {

namespace pf = protocol::field;
using protocol::LoginErrorCode;

ScriptReply ke_ChangePassword::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto id = fields.Int(pf::Id);
  if (!id) return reply::BadRequest(id.ErrorText());
  if (!RequestHashMatches(request, protocol::subject::PasswordChange(id.Value()),
                          services.settings.SecretKey)) {
    return reply::BadHash();
  }
  auto current = fields.Text(pf::Password, limit::Password);
  auto next = fields.Text(pf::NewPassword, limit::Password);
  if (!current || !next) return reply::BadRequest(!current ? current.ErrorText() : next.ErrorText());
  if (next.Value().empty()) return reply::Refused("The new password must not be empty.", "invalid_password");

  auto account = services.store.FindAccountById(id.Value());
  if (!account) return ReplyForStoreError(account.Err());
  // An unknown id still costs a hash (the reply time must not tell which ids
  // exist), so it is counted like any other guess.
  const std::string name = account.Value() ? account.Value()->Name : "#" + std::to_string(id.Value());
  const std::optional<std::int32_t> known =
      account.Value() ? std::optional<std::int32_t>(id.Value()) : std::nullopt;
  auto guess = services.limiter.Begin(GuessKind::Password, name, known, request.PeerAddress);
  if (!guess) return ReplyForStoreError(guess.Err());
  if (guess.Value().Outcome == Admission::Limited) {
    return reply::Refused("Too many failed password checks, please try again in an hour.", "rate_limited");
  }
  if (!account.Value()) {
    services.hasher.VerifyUnknownUser(current.Value());
    return reply::Code(static_cast<std::int32_t>(LoginErrorCode::UserNotFound));
  }
  if (!services.hasher.Verify(account.Value()->PasswordHash, current.Value())) {
    return reply::Code(static_cast<std::int32_t>(LoginErrorCode::PasswordIncorrect));
  }
  if (auto noted =
          services.limiter.Succeeded(guess.Value(), GuessKind::Password, id.Value(), request.PeerAddress);
      !noted) {
    return ReplyForStoreError(noted.Err());
  }
  auto hash = services.hasher.Hash(next.Value());
  if (!hash) return reply::StoreError(hash.ErrorText());
  auto changed = services.store.SetPasswordHash(account.Value()->Id, hash.Value());
  if (!changed) return ReplyForStoreError(changed.Err());
  if (changed.Value() == WriteOutcome::NotFound)
    return reply::Code(static_cast<std::int32_t>(LoginErrorCode::UserNotFound));
  return reply::Token(protocol::token::Success);
}

}  // namespace rask::server
